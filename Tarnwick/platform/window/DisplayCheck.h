#pragma once

// Whether the Qt platform the program would use can be opened, checked before the GUI application
// is made: Qt aborts the process when it cannot open its platform. Reads the environment; on an
// X11 display it opens a connection and closes it again, waiting for the server at most a bound.
#include <chrono>
#include <optional>
#include <string>

namespace tarnwick::platform {

// The platform plugin to use: QT_QPA_PLATFORM when set, else "xcb" when DISPLAY is set (the panel
// places itself only on X11), else "wayland" when WAYLAND_DISPLAY is set, else empty.
std::string chosenGuiPlatform();

// One line saying which display cannot be opened and why; absent when it can (or when the chosen
// platform needs no display, such as "offscreen"). An X server that does not answer within
// `bound` (stopped, frozen) cannot be opened.
std::optional<std::string> unopenableDisplay(const std::string& platform,
                                             std::chrono::milliseconds bound = std::chrono::seconds(5));

} // namespace tarnwick::platform
