#pragma once

// Brings a window to the workspace the user is on (EWMH _NET_WM_DESKTOP), so that opening it
// shows it here rather than switching away or leaving it on another workspace. Nothing for a
// window on every workspace, without a window manager that keeps workspaces, or off X11 (Wayland,
// offscreen). Needs the GUI application; main thread.
#include <cstdint>

namespace tarnwick::platform {

void moveToCurrentWorkspace(std::uintptr_t window);

} // namespace tarnwick::platform
