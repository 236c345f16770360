#pragma once

// Brings a window to the user on X11 (also XWayland), as a taskbar does for a click on its entry:
// a minimised window is restored, one on another workspace comes to the current one (unless it
// shows on all of them), and the window manager is asked to raise and activate it. Nothing off
// X11 (Wayland, offscreen). Needs the GUI application; main thread.
#include <QRect>
#include <cstdint>
#include <optional>

namespace tarnwick::platform {

void bringToUser(std::uintptr_t window);

// The current workspace's work area as the window manager sets it (_NET_WORKAREA: the screen less
// the panels' struts), in device pixels; none off X11 or without one. The toolkit's own available
// geometry does not always follow it.
std::optional<QRect> workArea();

} // namespace tarnwick::platform
