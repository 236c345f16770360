#include "companion/CompanionExchange.h"
#include "companion/CompanionResponse.h"
#include "companion/CompanionSnapshotJson.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeUserDefaults.h"
#include "platform/dispatch/ManualExecutor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>

namespace tarnwick::companion {
namespace {

using namespace std::chrono_literals;

constexpr const char* code = "012345";

std::string snapshotRequest(std::string_view token)
{
    return "GET /snapshot?token=" + std::string(token) + " HTTP/1.1\r\nHost: mac.local";
}

CompanionSnapshot sampleSnapshot()
{
    CompanionSnapshot snapshot;
    snapshot.generatedAt = platform::Date::fromSince1970(1700000000);
    snapshot.deviceName = "Test Host";
    snapshot.headline = "Waiting for a first reading";
    return snapshot;
}

// The exchange as the publisher runs it, with both executors run by hand: `queue` stands for
// the companion queue (handle() is called as one of its jobs), `main` for the main thread.
class CompanionExchangeTest : public ::testing::Test
{
protected:
    CompanionExchangeTest() { secrets.seed(std::string(CompanionPairingCode::service), "ana", code); }

    // The reply of each connection; nothing recorded means closed without a reply.
    std::map<CompanionExchange::ConnectionId, std::optional<std::string>> replies;
    int builds = 0;
    std::function<std::optional<CompanionSnapshot>()> source = [] { return sampleSnapshot(); };

    testing::FakeSecrets secrets;
    testing::FakeUserDefaults defaults;
    CompanionPairingCode pairingCode{secrets, defaults, "ana", [] { return std::optional<std::uint32_t>(987654); }};
    testing::FakeClock clock;
    platform::ManualExecutor main;
    platform::ManualExecutor queue;
    CompanionExchange exchange{queue,
                               main,
                               [this] {
                                   ++builds;
                                   return source();
                               },
                               pairingCode,
                               clock,
                               [this](CompanionExchange::ConnectionId id, std::optional<std::string> bytes) {
                                   replies.insert_or_assign(id, std::move(bytes));
                               }};

    // Hands one head to the exchange and runs both threads until nothing is left to do.
    std::optional<std::string> ask(const std::string& head, PeerAddress peer = PeerAddress::ipv4(192, 168, 1, 20))
    {
        const auto id = m_nextId++;
        exchange.handle(id, head, peer);
        settle();
        EXPECT_TRUE(replies.contains(id));
        return replies[id];
    }

    void settle()
    {
        while (main.drain() + queue.drain() > 0) {
        }
    }

    static std::string ok(const CompanionSnapshot& snapshot)
    {
        return CompanionResponse::compose(CompanionResponse::ok, *encodeCompanionSnapshot(snapshot));
    }

private:
    CompanionExchange::ConnectionId m_nextId = 1;
};

TEST_F(CompanionExchangeTest, aRightCodeGetsTheSnapshotBuiltOnTheMainThread)
{
    exchange.handle(1, snapshotRequest(code), PeerAddress{});
    EXPECT_EQ(builds, 0); // not on the companion queue
    EXPECT_EQ(main.drain(), 1u);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(replies.contains(1)); // sent from the companion queue
    queue.drain();
    EXPECT_EQ(replies[1], ok(sampleSnapshot()));
}

// While the keyring is locked the code cannot be checked: the companion is told to come back, no
// presented code counts against its peer, and the paired code works once the keyring opens.
TEST_F(CompanionExchangeTest, aLockedKeyringAsksTheCompanionToRetryAndCountsNothing)
{
    secrets.failWith(platform::SecretsStatus::interactionNotAllowed, testing::FakeSecrets::Operation::get);
    const std::string retry = CompanionResponse::keyringLockedReply();
    EXPECT_TRUE(retry.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << retry;
    EXPECT_NE(retry.find("\r\nRetry-After: 10\r\nConnection: close\r\n\r\n"), std::string::npos) << retry;
    for (int guess = 0; guess < 2 * int(CompanionThrottle::distinctWrongCodes); ++guess)
        EXPECT_EQ(ask(snapshotRequest(std::to_string(100000 + guess))), retry);
    EXPECT_EQ(ask(snapshotRequest(code)), retry);
    EXPECT_EQ(builds, 0);

    secrets.failures.clear();
    EXPECT_EQ(ask(snapshotRequest(code)), ok(sampleSnapshot()));
    EXPECT_EQ(ask(snapshotRequest("000000")), CompanionResponse::forbiddenReply());
}

TEST_F(CompanionExchangeTest, requestsWaitingTogetherShareOneBuild)
{
    exchange.handle(1, snapshotRequest(code), PeerAddress{});
    exchange.handle(2, snapshotRequest(code), PeerAddress::ipv4(10, 0, 0, 2));
    settle();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(replies[1], ok(sampleSnapshot()));
    EXPECT_EQ(replies[2], replies[1]);
    // A later request gets a build of its own.
    ask(snapshotRequest(code));
    EXPECT_EQ(builds, 2);
}

TEST_F(CompanionExchangeTest, aSnapshotThatCannotBeEncodedIsSentAsAnEmptyObject)
{
    source = [] {
        auto snapshot = sampleSnapshot();
        snapshot.bindingPercent = std::nan("");
        return std::optional(snapshot);
    };
    EXPECT_EQ(ask(snapshotRequest(code)), CompanionResponse::compose("200 OK", "{}"));
}

TEST_F(CompanionExchangeTest, aVanishedModelClosesEveryWaitingConnectionWithoutAReply)
{
    source = [] { return std::optional<CompanionSnapshot>(); };
    exchange.handle(1, snapshotRequest(code), PeerAddress{});
    exchange.handle(2, snapshotRequest(code), PeerAddress{});
    settle();
    EXPECT_EQ(replies.at(1), std::nullopt);
    EXPECT_EQ(replies.at(2), std::nullopt);
}

TEST_F(CompanionExchangeTest, aFailingBuildDoesNotBlockTheNextOne)
{
    source = []() -> std::optional<CompanionSnapshot> { throw std::runtime_error("model failed"); };
    EXPECT_EQ(ask(snapshotRequest(code)), std::nullopt);
    source = [] { return std::optional(sampleSnapshot()); };
    EXPECT_EQ(ask(snapshotRequest(code)), ok(sampleSnapshot()));
}

TEST_F(CompanionExchangeTest, otherRoutesAreAnsweredOnTheQueueAtOnce)
{
    exchange.handle(1, "GET /ping HTTP/1.1", PeerAddress{});
    exchange.handle(2, "GET /nope HTTP/1.1", PeerAddress{});
    exchange.handle(3, "PUT /ping HTTP/1.1", PeerAddress{});
    exchange.handle(4, "GET /snapshot HTTP/1.1", PeerAddress{});
    exchange.handle(5, snapshotRequest("12345"), PeerAddress{}); // leading zero missing
    EXPECT_EQ(replies[1], CompanionResponse::ping());
    EXPECT_EQ(replies[2], CompanionResponse::notFoundReply());
    EXPECT_EQ(replies[3], CompanionResponse::badRequestReply());
    EXPECT_EQ(replies[4], CompanionResponse::forbiddenReply());
    EXPECT_EQ(replies[5], CompanionResponse::forbiddenReply());
    EXPECT_EQ(builds, 0);
}

TEST_F(CompanionExchangeTest, aGuesserIsLockedOutWhateverItPresents)
{
    for (const char* guess : {"000000", "000001", "000002", "000003", "000004"})
        EXPECT_EQ(ask(snapshotRequest(guess)), CompanionResponse::forbiddenReply());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ask(snapshotRequest(code)), CompanionResponse::forbiddenReply());
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(secrets.calls.size(), 1u) << "the keyring is read once, never for a locked-out peer";
    // Another device on the network is not affected.
    EXPECT_EQ(ask(snapshotRequest(code), PeerAddress::ipv4(192, 168, 1, 21)), ok(sampleSnapshot()));
    // Ten minutes later the right code works again.
    clock.advance(600);
    EXPECT_EQ(ask(snapshotRequest(code)), ok(sampleSnapshot()));
}

TEST_F(CompanionExchangeTest, aPhonePollingWithAStaleCodeIsNeverLockedOut)
{
    for (int poll = 0; poll < 50; ++poll) {
        EXPECT_EQ(ask(snapshotRequest("111111")), CompanionResponse::forbiddenReply());
        clock.advance(30);
    }
    // Requests without a code are no guesses either.
    for (int i = 0; i < 10; ++i)
        ask("GET /snapshot HTTP/1.1");
    EXPECT_EQ(ask(snapshotRequest(code)), ok(sampleSnapshot()));
}

TEST_F(CompanionExchangeTest, aNewCodeRefusesTheOldOneAndLiftsLockouts)
{
    for (const char* guess : {"000000", "000001", "000002", "000003", "000004"})
        ask(snapshotRequest(guess));
    pairingCode.regenerate();
    EXPECT_EQ(ask(snapshotRequest(code)), CompanionResponse::forbiddenReply());
    EXPECT_EQ(ask(snapshotRequest("987654")), ok(sampleSnapshot()));
}

} // namespace
} // namespace tarnwick::companion
