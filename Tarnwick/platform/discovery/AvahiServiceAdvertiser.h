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
    // Withdraws the advertisement and stops the thread; waits for that half a second at most (a
    // daemon that does not answer is left to the end of the process).
    ~AvahiServiceAdvertiser() override;
    AvahiServiceAdvertiser(const AvahiServiceAdvertiser&) = delete;
    AvahiServiceAdvertiser& operator=(const AvahiServiceAdvertiser&) = delete;

    void advertise(const std::string& name, const std::string& type, std::uint16_t port) override;
    void withdraw() override;
    Status status() const override;
    void setStatusHandler(std::function<void()> changed) override;

private:
    struct State;
    std::shared_ptr<State> m_state; // shared with the thread that tears it down
};

} // namespace tarnwick::platform
