#pragma once

// Notifications through the desktop's notification server (org.freedesktop.Notifications on the
// session bus), always with the "suppress-sound" hint. A notification whose identifier was used
// before replaces the earlier one (replaces_id). Calls go out one at a time, in order, without
// waiting on the caller's thread; a server that is missing or does not answer drops them.
// Create and destroy it on the thread that runs the Qt event loop; deliver() may be called from
// any thread.
#include "platform/notifications/Notifier.h"

#include <memory>
#include <string>

namespace tarnwick::platform {

class FreedesktopNotifier final : public Notifier
{
public:
    explicit FreedesktopNotifier(std::string applicationName = "Tarnwick");
    ~FreedesktopNotifier() override;
    FreedesktopNotifier(const FreedesktopNotifier&) = delete;
    FreedesktopNotifier& operator=(const FreedesktopNotifier&) = delete;

    void deliver(Notification notification) override;

private:
    struct Sender;
    std::unique_ptr<Sender> m_sender;
};

} // namespace tarnwick::platform
