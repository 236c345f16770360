#pragma once

// Activation requests as the signal `activate` (interface "com.quillmoor.tarnwick", path
// "/com/quillmoor/tarnwick", one text argument: the action) on the session bus, from any sender
// of this user's session. Create on the thread that runs the Qt event loop.
#include "platform/activation/ActivationListener.h"

#include <memory>

namespace tarnwick::platform {

class DBusActivationListener final : public ActivationListener
{
public:
    DBusActivationListener();
    ~DBusActivationListener() override;
    DBusActivationListener(const DBusActivationListener&) = delete;
    DBusActivationListener& operator=(const DBusActivationListener&) = delete;

    void start(Handler handler) override;
    void stop() override;

private:
    class Receiver;
    std::unique_ptr<Receiver> m_receiver;
};

} // namespace tarnwick::platform
