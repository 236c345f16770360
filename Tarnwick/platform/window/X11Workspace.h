#pragma once

// Brings a window to the user on X11 (also XWayland), as a taskbar does for a click on its entry:
// a minimised window is restored, one on another workspace comes to the current one (unless it
// shows on all of them), and the window manager is asked to raise and activate it. Nothing off
// X11 (Wayland, offscreen). Needs the GUI application; main thread.
#include <cstdint>

namespace tarnwick::platform {

void bringToUser(std::uintptr_t window);

} // namespace tarnwick::platform
