#include "companion/CompanionThrottle.h"

#include <algorithm>
#include <functional>

namespace tarnwick::companion {

bool CompanionThrottle::isLocked(const PeerAddress& peer, TimePoint now) const
{
    const auto found = m_peers.find(peer.throttleKey());
    return found != m_peers.end() && now < found->second.lockedUntil;
}

void CompanionThrottle::recordWrongCode(const PeerAddress& peer, std::string_view code, TimePoint now)
{
    if (m_peers.size() >= m_pruneAt)
        prune(now);
    Peer& entry = m_peers[peer.throttleKey()];
    if (now < entry.lockedUntil)
        return;
    std::erase_if(entry.wrongCodes, [now](const auto& seen) { return now - seen.second >= window; });
    // Only a hash is kept: a collision can merely make two guesses count as one.
    const std::size_t hash = std::hash<std::string_view>{}(code);
    if (std::any_of(entry.wrongCodes.begin(), entry.wrongCodes.end(),
                    [hash](const auto& seen) { return seen.first == hash; }))
        return;
    entry.wrongCodes.emplace_back(hash, now);
    if (entry.wrongCodes.size() >= distinctWrongCodes) {
        entry.wrongCodes.clear();
        entry.lockedUntil = now + lockout;
    }
}

void CompanionThrottle::prune(TimePoint now)
{
    std::erase_if(m_peers, [now](const auto& item) {
        const Peer& peer = item.second;
        return now >= peer.lockedUntil && std::all_of(peer.wrongCodes.begin(), peer.wrongCodes.end(),
                                                      [now](const auto& seen) { return now - seen.second >= window; });
    });
    m_pruneAt = std::max<std::size_t>(64, m_peers.size() * 2);
}

} // namespace tarnwick::companion
