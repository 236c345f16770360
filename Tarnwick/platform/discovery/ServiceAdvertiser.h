#pragma once

// Makes a TCP service findable on the local network by DNS service discovery (DNS-SD over
// multicast DNS) in the default domain, without a TXT record. One advertisement at a time per
// advertiser. Calls return at once; the advertisement happens in the background, and status()
// tells whether it is registered now (the service goes on serving either way, it is only harder
// to find while it is not).
#include <cstdint>
#include <functional>
#include <string>

namespace tarnwick::platform {

class ServiceAdvertiser
{
public:
    virtual ~ServiceAdvertiser() = default;

    // Advertises `name` (a UTF-8 instance name, cut to 63 bytes) of `type` (such as "_http._tcp")
    // on `port`, replacing the current advertisement. When another host on the network holds the
    // name, an alternative one ("Name #2", ...) is chosen and registered instead.
    virtual void advertise(const std::string& name, const std::string& type, std::uint16_t port) = 0;

    // Withdraws the current advertisement, if any.
    virtual void withdraw() = 0;

    struct Status
    {
        bool registered = false;
        std::string name;   // while registered: the name the network knows the service by
        std::string reason; // while not: why, in words for the user ("the Avahi daemon is not running")

        bool operator==(const Status&) const = default;
    };
    virtual Status status() const = 0;
    // Called, on any thread, after each change of status(); replaces the handler set before.
    virtual void setStatusHandler(std::function<void()> changed) = 0;
};

} // namespace tarnwick::platform
