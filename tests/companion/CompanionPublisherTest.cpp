#include "companion/CompanionPublisher.h"
#include "companion/CompanionResponse.h"
#include "companion/CompanionSnapshotJson.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeServiceAdvertiser.h"
#include "fakes/FakeUserDefaults.h"
#include "platform/dispatch/ManualExecutor.h"
#include "platform/files/FileDescriptor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::companion {
namespace {

using namespace std::chrono_literals;
using platform::FileDescriptor;

constexpr const char* code = "012345";

// A blocking loopback client. Every wait is bounded, so a server that hangs fails the test
// instead of stalling it.
class Client
{
public:
    // `from` is the IPv4 loopback address to connect from (127.0.0.1 unless given).
    static std::optional<Client> connect(std::uint16_t port, int family = AF_INET, in_addr_t from = INADDR_LOOPBACK)
    {
        FileDescriptor fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.isOpen())
            return std::nullopt;
        if (family == AF_INET && from != INADDR_LOOPBACK) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            source.sin_addr.s_addr = htonl(from);
            if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)
                return std::nullopt;
        }
        const timeval patience{30, 0};
        ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET6) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            v6->sin6_port = htons(port);
            length = sizeof *v6;
        } else {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            v4->sin_port = htons(port);
            length = sizeof *v4;
        }
        if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), length) != 0)
            return std::nullopt;
        Client client;
        client.m_fd = std::move(fd);
        return client;
    }

    bool send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(m_fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    void endSending() { ::shutdown(m_fd.get(), SHUT_WR); }

    // Everything until the server closes; a reset ends the reply as well.
    std::string readAll()
    {
        std::string received;
        char buffer[16384];
        while (true) {
            const ssize_t got = ::recv(m_fd.get(), buffer, sizeof buffer, 0);
            if (got > 0) {
                received.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                timedOut = true;
            return received;
        }
    }

    bool timedOut = false;

private:
    FileDescriptor m_fd;
};

// The main thread's executor, run by the test, counting the jobs posted to it.
class WatchedMain final : public platform::MainExecutor
{
public:
    void post(Job job) override
    {
        m_inner.post(std::move(job));
        ++posted;
    }
    void postAfter(std::chrono::milliseconds delay, Job job) override { m_inner.postAfter(delay, std::move(job)); }

    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        return m_inner.runUntil(done, timeout);
    }
    std::size_t drain() { return m_inner.drain(); }

    std::atomic<int> posted{0};

private:
    platform::ManualExecutor m_inner;
};

CompanionSnapshot sampleSnapshot()
{
    CompanionSnapshot snapshot;
    snapshot.generatedAt = platform::Date::fromSince1970(1700000000);
    snapshot.deviceName = "Test Host";
    snapshot.headline = "You\u2019re set \u2014 nothing runs out soon";
    snapshot.providers = {CompanionProvider{"codex", "Codex", "Plus", "10A37F", 91.0, "this week", true, false,
                                            platform::Date::fromSince1970(1699999999),
                                            {CompanionWindow{"Weekly / all", 91, std::nullopt, true}}}};
    return snapshot;
}

class CompanionPublisherTest : public ::testing::Test
{
protected:
    CompanionPublisherTest() { secrets.seed(std::string(CompanionPairingCode::service), "ana", code); }

    // Listens on loopback only unless a test asks for the production's every address.
    void make(CompanionListener::Limits limits = {}, std::uint16_t port = 0, bool loopbackOnly = true)
    {
        CompanionPublisher::Options options;
        options.limits = limits;
        options.endpoint = {port, loopbackOnly};
        options.log = [this](std::string_view line) { logLines.emplace_back(line); };
        options.hostName = [this] { return hostName; };
        publisher = std::make_unique<CompanionPublisher>([this] { return snapshot; }, main, settings, advertiser, clock,
                                                         options);
    }

    std::uint16_t port() const
    {
        const auto stored = defaults.integer(CompanionPublisher::portKey);
        return stored ? static_cast<std::uint16_t>(*stored) : 0;
    }

    // Runs `talk` on a client thread while this thread serves as the main thread.
    std::string onClientThread(std::function<std::string()> talk)
    {
        auto finished = std::make_shared<std::atomic<bool>>(false);
        auto reply = std::async(std::launch::async, [this, finished, talk = std::move(talk)] {
            auto received = talk();
            *finished = true;
            main.post([] {}); // wakes runUntil to look again
            return received;
        });
        EXPECT_TRUE(main.runUntil([&] { return finished->load(); }, 2min));
        return reply.get();
    }

    // Sends `bytes` and returns all the server sent back before closing ("" for no reply).
    std::string request(std::string bytes, int family = AF_INET, in_addr_t from = INADDR_LOOPBACK)
    {
        const auto to = port();
        return onClientThread([to, bytes = std::move(bytes), family, from] {
            auto client = Client::connect(to, family, from);
            if (!client)
                return std::string("<no connection>");
            client->send(bytes);
            auto reply = client->readAll();
            return client->timedOut ? std::string("<timed out>") : reply;
        });
    }

    static std::string snapshotReply(const CompanionSnapshot& snapshot)
    {
        return CompanionResponse::compose(CompanionResponse::ok, *encodeCompanionSnapshot(snapshot));
    }

    std::optional<CompanionSnapshot> snapshot = sampleSnapshot();
    std::optional<std::string> hostName = "Test Host";
    std::vector<std::string> logLines;

    testing::FakeSecrets secrets;
    testing::FakeUserDefaults defaults;
    CompanionPairingCode pairingCode{secrets, defaults, "ana", [] { return std::optional<std::uint32_t>(5); }};
    testing::FakeServiceAdvertiser advertiser;
    testing::FakeClock clock;
    WatchedMain main;
    CompanionSettings settings{defaults, pairingCode, main, &advertiser};
    std::unique_ptr<CompanionPublisher> publisher;
};

TEST_F(CompanionPublisherTest, answersTheExchangeByteForByteOnLoopback)
{
    make();
    publisher->applyEnabledState();
    ASSERT_NE(port(), 0);
    const std::string ping = CompanionResponse::ping();
    const std::string forbidden = CompanionResponse::forbiddenReply();
    const struct
    {
        const char* name;
        std::string request;
        std::string reply;
    } cases[] = {
        {"ping with headers", "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Companion/1\r\n\r\n", ping},
        {"two spaces", "GET  /ping HTTP/1.1\r\n\r\n", ping},
        {"absolute target", "GET http://mac.local:8080/ping?x=1 HTTP/1.1\r\n\r\n", ping},
        {"bytes after the empty line", "GET /ping HTTP/1.1\r\n\r\nGET /nope HTTP/1.1\r\n\r\n", ping},
        {"lower-case method", "get /ping HTTP/1.1\r\n\r\n", CompanionResponse::badRequestReply()},
        {"method alone", "GET\r\n\r\n", CompanionResponse::badRequestReply()},
        {"trailing slash", "GET /snapshot/?token=012345 HTTP/1.1\r\n\r\n", CompanionResponse::notFoundReply()},
        {"missing token", "GET /snapshot HTTP/1.1\r\n\r\n", forbidden},
        {"wrong token", "GET /snapshot?token=999999 HTTP/1.1\r\n\r\n", forbidden},
        {"right token first", "GET /snapshot?token=012345&token=999999 HTTP/1.1\r\n\r\n", snapshotReply(*snapshot)},
        {"wrong token first", "GET /snapshot?token=999999&token=012345 HTTP/1.1\r\n\r\n", forbidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(request(c.request), c.reply);
    }
}

TEST_F(CompanionPublisherTest, aHeadMustFitIn8192Bytes)
{
    make();
    publisher->start();
    const auto head = [](std::size_t total) {
        const std::string start = "GET /ping HTTP/1.1\r\nX-Padding: ";
        return start + std::string(total - start.size() - 4, 'p') + "\r\n\r\n";
    };
    EXPECT_EQ(request(head(8192)), CompanionResponse::ping());
    EXPECT_EQ(request(head(8192) + std::string(20000, 'b')), CompanionResponse::ping());
    EXPECT_EQ(request(head(8193)), "");
    EXPECT_EQ(request(std::string(9000, 'G')), "");
}

TEST_F(CompanionPublisherTest, aStreamThatEndsBeforeTheHeadGetsNoReply)
{
    make();
    publisher->start();
    const auto to = port();
    const auto reply = onClientThread([to] {
        auto client = Client::connect(to);
        client->send("GET /ping HTTP/1.1\r\n");
        client->endSending();
        return client->readAll();
    });
    EXPECT_EQ(reply, "");
}

TEST_F(CompanionPublisherTest, aClientTooSlowWithItsHeadIsDropped)
{
    CompanionListener::Limits limits;
    limits.headDeadline = 100ms;
    make(limits);
    publisher->start();
    const auto to = port();
    for (const char* sent : {"", "GET /ping HTTP/1.1\r\n"}) {
        SCOPED_TRACE(sent);
        const auto reply = onClientThread([to, sent] {
            auto client = Client::connect(to);
            client->send(sent);
            auto received = client->readAll();
            return client->timedOut ? std::string("<timed out>") : received;
        });
        EXPECT_EQ(reply, "");
    }
}

TEST_F(CompanionPublisherTest, theReplyReachesAClientThatSentABody)
{
    make();
    publisher->start();
    // The client writes all of a large body before it reads: the server must take those bytes
    // off the connection after replying, or closing would reset the connection under the reply.
    const std::string body(2 << 20, 'b');
    for (const std::string target : {"/ping", "/snapshot?token=012345"}) {
        SCOPED_TRACE(target);
        const auto reply = request("GET " + target + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\n\r\n" + body);
        EXPECT_EQ(reply, target == "/ping" ? CompanionResponse::ping() : snapshotReply(*snapshot));
    }
}

// 127.0.0.n, each a host of its own.
constexpr in_addr_t loopbackHost(std::uint8_t n)
{
    return (in_addr_t{127} << 24) | n;
}

TEST_F(CompanionPublisherTest, busyHostsLeaveRoomForOthersAndAtMost32AreServedAtOnce)
{
    CompanionListener::Limits limits;
    limits.headDeadline = 5min;
    make(limits);
    publisher->start();
    std::vector<Client> idle;
    const auto hold = [&](std::uint8_t host) {
        auto client = Client::connect(port(), AF_INET, loopbackHost(host));
        ASSERT_TRUE(client);
        idle.push_back(std::move(*client));
    };
    // Four hosts try 8 each: hosts that hold some stop at 24, the fourth keeps its first.
    for (std::uint8_t host = 1; host <= 4; ++host)
        for (int i = 0; i < 8; ++i)
            hold(host);
    EXPECT_EQ(request("GET /ping HTTP/1.1\r\n\r\n", AF_INET, loopbackHost(5)), CompanionResponse::ping())
        << "a host that holds none is served";

    // Hosts holding none take the slots kept for them up to 32; connections are accepted in the
    // order they arrived, so the next is the 33rd.
    for (std::uint8_t host = 6; host <= 12; ++host)
        hold(host);
    EXPECT_EQ(request("GET /ping HTTP/1.1\r\n\r\n", AF_INET, loopbackHost(13)), "");

    // Once one leaves (the first, surely held), a new one is served (after the server noticed).
    idle.erase(idle.begin());
    std::string reply;
    for (int attempt = 0; attempt < 1000 && reply.empty(); ++attempt)
        reply = request("GET /ping HTTP/1.1\r\n\r\n", AF_INET, loopbackHost(13));
    EXPECT_EQ(reply, CompanionResponse::ping());
}

TEST_F(CompanionPublisherTest, oneHostCannotHoldEverySlot)
{
    CompanionListener::Limits limits;
    limits.headDeadline = 5min;
    make(limits);
    publisher->start();
    std::vector<Client> idle;
    for (int i = 0; i < 32; ++i) {
        auto client = Client::connect(port());
        ASSERT_TRUE(client);
        idle.push_back(std::move(*client));
    }
    // The first 8 hold their slots; the others were closed as they came, and so is the next one.
    EXPECT_EQ(request("GET /ping HTTP/1.1\r\n\r\n"), "");
    EXPECT_EQ(request("GET /ping HTTP/1.1\r\n\r\n", AF_INET, loopbackHost(2)), CompanionResponse::ping());
}

TEST_F(CompanionPublisherTest, aReplyNotMadeInTimeClosesTheConnection)
{
    CompanionListener::Limits limits;
    limits.answerDeadline = 50ms;
    make(limits);
    publisher->start();
    // The main thread is not run, so the snapshot is never built while the client waits.
    auto client = Client::connect(port());
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->send("GET /snapshot?token=012345 HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(client->readAll(), "");
    EXPECT_FALSE(client->timedOut);
    main.drain(); // the late reply finds the connection gone
    EXPECT_EQ(request("GET /ping HTTP/1.1\r\n\r\n"), CompanionResponse::ping());
}

TEST_F(CompanionPublisherTest, guessingIsThrottledAndANewCodeStartsAfresh)
{
    make();
    publisher->start();
    for (const char* guess : {"100000", "200000", "300000", "400000", "500000"})
        request("GET /snapshot?token=" + std::string(guess) + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(request("GET /snapshot?token=012345 HTTP/1.1\r\n\r\n"), CompanionResponse::forbiddenReply());
    // "New code" in the settings.
    pairingCode.regenerate();
    EXPECT_EQ(request("GET /snapshot?token=012345 HTTP/1.1\r\n\r\n"), CompanionResponse::forbiddenReply());
    EXPECT_EQ(request("GET /snapshot?token=000005 HTTP/1.1\r\n\r\n"), snapshotReply(*snapshot));
}

TEST_F(CompanionPublisherTest, aVanishedModelClosesTheConnectionWithoutAReply)
{
    snapshot.reset();
    make();
    publisher->start();
    EXPECT_EQ(request("GET /snapshot?token=012345 HTTP/1.1\r\n\r\n"), "");
}

TEST_F(CompanionPublisherTest, answersOnIPv6Loopback)
{
    make();
    publisher->start();
    if (!Client::connect(port(), AF_INET6))
        GTEST_SKIP() << "no IPv6 loopback here";
    EXPECT_EQ(request("GET /ping HTTP/1.1\r\n\r\n", AF_INET6), CompanionResponse::ping());
    EXPECT_EQ(request("GET /snapshot?token=012345 HTTP/1.1\r\n\r\n", AF_INET6), snapshotReply(*snapshot));
}

TEST_F(CompanionPublisherTest, byDefaultOneListenerTakesIPv4AndIPv6)
{
    make({}, 0, false);
    publisher->start();
    EXPECT_EQ(request("GET /ping HTTP/1.1\r\n\r\n"), CompanionResponse::ping());
    if (Client::connect(port(), AF_INET6)) {
        EXPECT_EQ(request("GET /ping HTTP/1.1\r\n\r\n", AF_INET6), CompanionResponse::ping());
    }
}

TEST_F(CompanionPublisherTest, firstLaunchListensAdvertisesAndStoresThePort)
{
    make();
    publisher->applyEnabledState();
    const auto listening = port();
    ASSERT_NE(listening, 0);
    EXPECT_EQ(advertiser.current(), (testing::FakeServiceAdvertiser::Advertisement{"Test Host", "_tarnwick._tcp", listening}));
    EXPECT_EQ(request("GET /ping HTTP/1.1\r\n\r\n"), CompanionResponse::ping());

    // Applying again while on keeps the listener, its port and its advertisement.
    publisher->applyEnabledState();
    EXPECT_EQ(port(), listening);
    EXPECT_EQ(advertiser.history().size(), 1u);
}

TEST_F(CompanionPublisherTest, switchingOffStopsListeningAndRemovesThePort)
{
    make();
    publisher->applyEnabledState();
    const auto listening = port();
    defaults.values.insert_or_assign(std::string(CompanionPublisher::enabledKey), false);
    publisher->applyEnabledState();
    EXPECT_FALSE(defaults.values.contains(std::string(CompanionPublisher::portKey)));
    EXPECT_EQ(advertiser.current(), std::nullopt);
    EXPECT_FALSE(Client::connect(listening));

    // On again: a new listener, advertised anew.
    defaults.values.erase(std::string(CompanionPublisher::enabledKey));
    publisher->applyEnabledState();
    EXPECT_NE(port(), 0);
    EXPECT_EQ(advertiser.history().size(), 2u);
    EXPECT_EQ(request("GET /ping HTTP/1.1\r\n\r\n"), CompanionResponse::ping());
}

TEST_F(CompanionPublisherTest, theSettingIsOnUnlessItIsTheBooleanFalse)
{
    const struct
    {
        const char* name;
        std::optional<platform::DefaultsValue> stored;
        bool enabled;
    } cases[] = {
        {"absent", std::nullopt, true},
        {"true", true, true},
        {"false", false, false},
        {"a string", "false", true},
        {"a number", std::int64_t{0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeUserDefaults store;
        if (c.stored)
            store.values.insert_or_assign(std::string(CompanionPublisher::enabledKey), *c.stored);
        EXPECT_EQ(CompanionPublisher::isEnabled(store), c.enabled);
    }
}

TEST_F(CompanionPublisherTest, stoppingRemovesAPortLeftFromAnEarlierRun)
{
    defaults.values.insert_or_assign(std::string(CompanionPublisher::portKey), std::int64_t{50123});
    make();
    publisher->stop();
    EXPECT_FALSE(defaults.values.contains(std::string(CompanionPublisher::portKey)));
}

TEST_F(CompanionPublisherTest, aListenerThatCannotStartWritesOneLogLine)
{
    // Someone else listens on the port already.
    FileDescriptor taken(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(taken.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(taken.get(), 1), 0);
    ASSERT_EQ(::getsockname(taken.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    const auto busy = ntohs(address.sin_port);

    defaults.values.insert_or_assign(std::string(CompanionPublisher::portKey), std::int64_t{50123});
    make({}, busy);
    publisher->applyEnabledState();
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "Tarnwick companion publisher failed to start: Could not listen for companion "
                           "connections on port " + std::to_string(busy) + ": Address already in use");
    EXPECT_EQ(defaults.integer(CompanionPublisher::portKey), 50123);
    EXPECT_TRUE(advertiser.history().empty());
    // Nothing is retried on its own; the next apply tries again.
    publisher->applyEnabledState();
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(CompanionPublisherTest, aHostWithoutANameIsAdvertisedAsTarnwick)
{
    for (const std::optional<std::string>& name : {std::optional<std::string>(), std::optional<std::string>("")}) {
        hostName = name;
        make();
        publisher->start();
        ASSERT_TRUE(advertiser.current());
        EXPECT_EQ(advertiser.current()->name, "Tarnwick");
        publisher.reset();
    }
}

TEST_F(CompanionPublisherTest, stoppingLetsAcceptedConnectionsFinish)
{
    make();
    publisher->start();
    auto client = Client::connect(port());
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->send("GET /ping HTTP/1.1\r\n"));
    publisher->stop();
    ASSERT_TRUE(client->send("\r\n"));
    EXPECT_EQ(client->readAll(), CompanionResponse::ping());
}

TEST_F(CompanionPublisherTest, goingAwayWithARequestInFlightClosesItCleanly)
{
    make();
    publisher->start();
    auto client = Client::connect(port());
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->send("GET /snapshot?token=012345 HTTP/1.1\r\n\r\n"));
    // The build is queued for the main thread, which tears the publisher down first.
    const auto deadline = std::chrono::steady_clock::now() + 1min;
    while (main.posted == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(main.posted, 1);
    publisher.reset();
    main.drain();
    EXPECT_EQ(client->readAll(), "");
}

} // namespace
} // namespace tarnwick::companion
