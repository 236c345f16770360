#pragma once

// Service advertisement through the Avahi daemon (avahi-client over the system bus). Everything
// runs on a thread of its own, so no call waits for the bus or the daemon. A daemon that is not
// running yet, or restarts, is waited for and the advertisement registered again; a name taken
// on the network is replaced by Avahi's alternative ("Name #2", ...) and registered again.
#include "platform/discovery/ServiceAdvertiser.h"

#include <memory>

namespace tarnwick::platform {

class AvahiServiceAdvertiser final : public ServiceAdvertiser
{
public:
    AvahiServiceAdvertiser();
    // Withdraws the advertisement and stops the thread.
    ~AvahiServiceAdvertiser() override;
    AvahiServiceAdvertiser(const AvahiServiceAdvertiser&) = delete;
    AvahiServiceAdvertiser& operator=(const AvahiServiceAdvertiser&) = delete;

    void advertise(const std::string& name, const std::string& type, std::uint16_t port) override;
    void withdraw() override;
    Status status() const override;
    void setStatusHandler(std::function<void()> changed) override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tarnwick::platform
