#pragma once

// A picture the X server shows in a window before the program has drawn it: set as the window's
// background before the window is mapped, it is what the window shows from its first frame on
// (a window without one shows black, or what was beneath, until its first paint arrives). Nothing
// off X11 (Wayland, offscreen): the picture is not even drawn there. Main thread.
#include <QImage>
#include <cstdint>
#include <functional>

namespace tarnwick::platform {

// `draw` makes the picture, in the window's pixels; a picture that cannot be shown (another
// depth or byte order than these X servers use) is dropped and the window keeps no background.
void setWindowBackdrop(std::uintptr_t window, const std::function<QImage()>& draw);
// Lets the picture go (the server frees it); the window keeps what it shows.
void clearWindowBackdrop(std::uintptr_t window);

} // namespace tarnwick::platform
