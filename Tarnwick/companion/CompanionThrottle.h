#pragma once

// Slows down guessing of the pairing code: a peer (one IPv4 address or one IPv6 /64) that
// presents 5 distinct wrong codes within 10 minutes is refused every snapshot request for the
// next 10 minutes, whatever it presents. A wrong code repeated (a phone polling with a stale
// code) counts once. Owned by the exchange and used on its queue only.
#include "companion/PeerAddress.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::companion {

class CompanionThrottle
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr std::size_t distinctWrongCodes = 5;
    static constexpr std::chrono::minutes window{10};
    static constexpr std::chrono::minutes lockout{10};

    bool isLocked(const PeerAddress& peer, TimePoint now) const;
    // Counts `code` for the peer unless it already presented it within the window; the fifth
    // distinct code starts the lockout.
    void recordWrongCode(const PeerAddress& peer, std::string_view code, TimePoint now);
    void clear() { m_peers.clear(); }

private:
    struct Peer
    {
        std::vector<std::pair<std::size_t, TimePoint>> wrongCodes; // hash of the code, first seen
        TimePoint lockedUntil{};
    };

    // Forgets peers with nothing left to remember, so the table stays as small as the recent traffic.
    void prune(TimePoint now);

    std::map<std::string, Peer> m_peers;
    std::size_t m_pruneAt = 64;
};

} // namespace tarnwick::companion
