#pragma once

// The address a connection came from, IPv4-mapped IPv6 addresses read as the IPv4 address.
#include <array>
#include <cstdint>
#include <string>
#include <sys/socket.h>

namespace tarnwick::companion {

struct PeerAddress
{
    bool isIPv4 = true;
    std::array<std::uint8_t, 16> bytes{}; // IPv4: the first four

    bool operator==(const PeerAddress&) const = default;

    // An address of another family reads as the IPv4 address 0.0.0.0.
    static PeerAddress from(const sockaddr_storage& address);
    static PeerAddress ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
    static PeerAddress ipv6(const std::array<std::uint8_t, 16>& bytes);

    // One key per IPv4 address, one per IPv6 /64 network.
    std::string throttleKey() const;
};

} // namespace tarnwick::companion
