#include "companion/PeerAddress.h"

#include <algorithm>
#include <cstring>
#include <netinet/in.h>

namespace tarnwick::companion {

PeerAddress PeerAddress::from(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET) {
        sockaddr_in v4;
        std::memcpy(&v4, &address, sizeof v4);
        PeerAddress peer;
        std::memcpy(peer.bytes.data(), &v4.sin_addr, 4);
        return peer;
    }
    if (address.ss_family == AF_INET6) {
        sockaddr_in6 v6;
        std::memcpy(&v6, &address, sizeof v6);
        std::array<std::uint8_t, 16> bytes;
        std::memcpy(bytes.data(), &v6.sin6_addr, 16);
        return ipv6(bytes);
    }
    return {};
}

PeerAddress PeerAddress::ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    PeerAddress peer;
    peer.bytes[0] = a;
    peer.bytes[1] = b;
    peer.bytes[2] = c;
    peer.bytes[3] = d;
    return peer;
}

PeerAddress PeerAddress::ipv6(const std::array<std::uint8_t, 16>& bytes)
{
    // ::ffff:a.b.c.d is how a dual-stack socket shows an IPv4 peer.
    static constexpr std::uint8_t mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(std::begin(mappedPrefix), std::end(mappedPrefix), bytes.begin()))
        return ipv4(bytes[12], bytes[13], bytes[14], bytes[15]);
    PeerAddress peer;
    peer.isIPv4 = false;
    peer.bytes = bytes;
    return peer;
}

std::string PeerAddress::throttleKey() const
{
    std::string key(1, isIPv4 ? '4' : '6');
    key.append(reinterpret_cast<const char*>(bytes.data()), isIPv4 ? 4 : 8);
    return key;
}

} // namespace tarnwick::companion
