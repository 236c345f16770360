#pragma once

// Taskbar listing on X11 (also XWayland): the EWMH states _NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER. On other platforms (Wayland, offscreen) it only remembers the wish:
// those have no such state. Needs the GUI application.
#include "platform/window/TaskbarListing.h"

namespace tarnwick::platform {

class X11TaskbarListing final : public TaskbarListing
{
public:
    void setListed(std::uintptr_t window, bool mapped, bool listed) override;
};

} // namespace tarnwick::platform
