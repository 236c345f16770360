#include "companion/CompanionThrottle.h"

#include <gtest/gtest.h>

#include <netinet/in.h>

namespace tarnwick::companion {
namespace {

using namespace std::chrono_literals;

const CompanionThrottle::TimePoint start{1h};

PeerAddress v6(std::uint8_t networkByte, std::uint8_t hostByte)
{
    std::array<std::uint8_t, 16> bytes{0xfd, 0x00, 0, 0, 0, 0, 0, networkByte, 0, 0, 0, 0, 0, 0, 0, hostByte};
    return PeerAddress::ipv6(bytes);
}

// Presents `count` distinct wrong codes from `peer`, one a second from `at`.
void guess(CompanionThrottle& throttle, const PeerAddress& peer, int count, CompanionThrottle::TimePoint at,
           int first = 0)
{
    for (int i = 0; i < count; ++i)
        throttle.recordWrongCode(peer, "guess" + std::to_string(first + i), at + std::chrono::seconds(i));
}

TEST(CompanionThrottle, fiveDistinctWrongCodesLockThePeerForTenMinutes)
{
    CompanionThrottle throttle;
    const auto phone = PeerAddress::ipv4(192, 168, 1, 20);
    guess(throttle, phone, 4, start);
    EXPECT_FALSE(throttle.isLocked(phone, start + 5s));
    guess(throttle, phone, 1, start + 5s, 4);
    EXPECT_TRUE(throttle.isLocked(phone, start + 5s));
    EXPECT_TRUE(throttle.isLocked(phone, start + 5s + 10min - 1s));
    EXPECT_FALSE(throttle.isLocked(phone, start + 5s + 10min));
    // Other peers are not touched.
    EXPECT_FALSE(throttle.isLocked(PeerAddress::ipv4(192, 168, 1, 21), start + 5s));
}

TEST(CompanionThrottle, aStaleCodeRepeatedCountsOnce)
{
    CompanionThrottle throttle;
    const auto phone = PeerAddress::ipv4(10, 0, 0, 7);
    for (int poll = 0; poll < 200; ++poll)
        throttle.recordWrongCode(phone, "123456", start + std::chrono::seconds(poll * 15));
    guess(throttle, phone, 3, start + 1h);
    EXPECT_FALSE(throttle.isLocked(phone, start + 1h + 10s));
}

TEST(CompanionThrottle, guessesOlderThanTheWindowNoLongerCount)
{
    CompanionThrottle throttle;
    const auto phone = PeerAddress::ipv4(10, 0, 0, 7);
    guess(throttle, phone, 1, start);
    guess(throttle, phone, 3, start + 5min, 1);
    guess(throttle, phone, 1, start + 10min, 4); // the first guess has just aged out
    EXPECT_FALSE(throttle.isLocked(phone, start + 10min));
    guess(throttle, phone, 1, start + 10min + 1s, 5);
    EXPECT_TRUE(throttle.isLocked(phone, start + 10min + 1s));
}

TEST(CompanionThrottle, anIPv6NetworkIsOnePeerAndMappedAddressesAreIPv4)
{
    CompanionThrottle throttle;
    // A guesser that changes its interface identifier stays one peer.
    for (int i = 0; i < 5; ++i)
        throttle.recordWrongCode(v6(1, static_cast<std::uint8_t>(i)), "guess" + std::to_string(i), start);
    EXPECT_TRUE(throttle.isLocked(v6(1, 200), start));
    EXPECT_FALSE(throttle.isLocked(v6(2, 1), start));

    const std::array<std::uint8_t, 16> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 192, 168, 1, 20};
    guess(throttle, PeerAddress::ipv6(mapped), 5, start);
    EXPECT_TRUE(throttle.isLocked(PeerAddress::ipv4(192, 168, 1, 20), start + 10s));
}

TEST(CompanionThrottle, clearingForgetsLockoutsAndGuesses)
{
    CompanionThrottle throttle;
    const auto phone = PeerAddress::ipv4(10, 0, 0, 7);
    guess(throttle, phone, 5, start);
    throttle.clear();
    EXPECT_FALSE(throttle.isLocked(phone, start + 5s));
    guess(throttle, phone, 4, start + 6s, 10);
    EXPECT_FALSE(throttle.isLocked(phone, start + 10s));
}

} // namespace
} // namespace tarnwick::companion
