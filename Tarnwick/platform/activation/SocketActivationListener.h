#pragma once

// Activation requests handed over on a listening Unix socket (the single-instance socket): each
// connection of this user sends one line naming the action and is answered "ok\n" once taken.
// Connections made before start() wait in the socket's backlog. Create and use on the thread
// that runs the Qt event loop; the socket stays owned by the caller.
#include "platform/activation/ActivationListener.h"

#include <memory>

namespace tarnwick::platform {

class SocketActivationListener final : public ActivationListener
{
public:
    explicit SocketActivationListener(int listeningSocket);
    ~SocketActivationListener() override;
    SocketActivationListener(const SocketActivationListener&) = delete;
    SocketActivationListener& operator=(const SocketActivationListener&) = delete;

    void start(Handler handler) override;
    void stop() override;

private:
    class Receiver;
    std::unique_ptr<Receiver> m_receiver;
};

} // namespace tarnwick::platform
