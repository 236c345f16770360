#pragma once

// Reads the usage of one connected API-key provider: one authenticated GET to the address its
// catalogue entry names, up to three numbers and a plan text read from the JSON reply by dotted
// paths, and one window of used percentage. Nothing here is specific to one provider. Calls block
// their thread (at most the wait time), share nothing and may run at once. The usage coordinator
// owns one client for every API-key provider.
#include "limits/ConnectedProvidersStore.h"
#include "limits/LimitsResult.h"
#include "limits/ProviderDescriptor.h"
#include "limits/ProviderSnapshot.h"
#include "platform/clock/Clock.h"
#include "platform/http/HttpTransport.h"

#include <chrono>
#include <cstdint>
#include <string_view>

namespace tarnwick::limits {

class GenericLimitClient
{
public:
    // At most this much of a reply body is read; the transfer stops there and the rest is dropped.
    static constexpr std::int64_t maximumResponseBytes = 262144;
    static constexpr std::string_view userAgent = "Tarnwick/3 (Linux)";

    struct Timeouts
    {
        std::chrono::milliseconds request{9000}; // without any traffic, the request fails
        std::chrono::milliseconds wait{11000};   // the whole call; then "Provider sync timed out"
    };

    GenericLimitClient(platform::HttpTransport& transport, ConnectedProvidersStore& providers,
                       const platform::Clock& clock);
    GenericLimitClient(platform::HttpTransport& transport, ConnectedProvidersStore& providers,
                       const platform::Clock& clock, Timeouts timeouts);

    // The provider's snapshot, or: missingClient(name) without a usage spec, notSignedIn(name)
    // without a stored key, process(...) naming the keyring's failure when the key could not be
    // read, invalidResponse(name) for an address that is no URL, the transport's
    // own error, timedOut("Provider") or invalidResponse("Provider") from the transport,
    // http(status, message) for a status other than 200, invalidResponse(name + " usage") when
    // the reply lacks the numbers. `name` is the provider's display name.
    LimitsResult<ProviderSnapshot> fetch(const ProviderDescriptor& descriptor) const;

private:
    platform::HttpTransport& m_transport;
    ConnectedProvidersStore& m_providers;
    const platform::Clock& m_clock;
    Timeouts m_timeouts;
};

} // namespace tarnwick::limits
