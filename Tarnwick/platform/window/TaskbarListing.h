#pragma once

// Whether a window is listed in the desktop's taskbar and window switcher: the program shows
// its dashboard there only when the user asked for it. Owned by the application delegate; main
// thread.
#include <cstdint>

namespace tarnwick::platform {

class TaskbarListing
{
public:
    virtual ~TaskbarListing() = default;

    // `window` is the native window id; `mapped` tells whether it is on screen now (the desktop
    // is asked to change it) or not yet (the window is marked before it shows).
    virtual void setListed(std::uintptr_t window, bool mapped, bool listed) = 0;
};

} // namespace tarnwick::platform
