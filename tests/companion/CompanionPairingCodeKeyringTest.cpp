// Runs under with-keyring.sh: a private session bus and a gnome-keyring of its own. The pairing
// code against the real Secret Service and a real defaults file.
#include "companion/CompanionExchange.h"
#include "companion/CompanionPairingCode.h"
#include "companion/CompanionResponse.h"
#include "fakes/FakeClock.h"
#include "fakes/HeldPrompter.h"
#include "fakes/LockedKeyring.h"
#include "fakes/TempHome.h"
#include "platform/defaults/JsonFileUserDefaults.h"
#include "platform/dispatch/ManualExecutor.h"
#include "platform/secrets/LibsecretSecrets.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace tarnwick::companion {
namespace {

using namespace std::chrono_literals;

const std::string service(CompanionPairingCode::service);

// The session bus's answer about the Secret Service name: its owner's process, or 0 when nobody owns it.
pid_t secretServiceOwner()
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return 0;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID",
        g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        nullptr);
    guint32 pid = 0;
    if (reply) {
        g_variant_get(reply, "(u)", &pid);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    testing::drainMainContext();
    return pid_t(pid);
}

// Ends the keyring daemon as a crash or a restart does, and waits (generously) until its name is gone.
bool stopKeyringDaemon()
{
    const pid_t daemon = secretServiceOwner();
    if (daemon <= 0 || ::kill(daemon, SIGTERM) != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (secretServiceOwner() != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A phone asking for the snapshot; the exchange's work runs on executors drained at each request.
class Phone
{
public:
    explicit Phone(CompanionPairingCode& code)
        : m_exchange(
              m_queue, m_main, [] { return std::optional<CompanionSnapshot>(CompanionSnapshot{}); }, code, m_clock,
              [this](CompanionExchange::ConnectionId, std::optional<std::string> bytes) { m_reply = std::move(bytes); })
    {
    }
    std::string ask(const std::string& token, PeerAddress from = PeerAddress::ipv4(192, 168, 1, 20))
    {
        m_reply.reset();
        m_exchange.handle(1, "GET /snapshot?token=" + token + " HTTP/1.1", from);
        while (m_main.drain() + m_queue.drain() > 0) {
        }
        return m_reply.value_or("<no reply>");
    }

private:
    platform::ManualExecutor m_main;
    platform::ManualExecutor m_queue;
    testing::FakeClock m_clock;
    std::optional<std::string> m_reply;
    CompanionExchange m_exchange;
};

class CompanionPairingCodeKeyringTest : public ::testing::Test
{
protected:
    void TearDown() override { (void)secrets.remove(service, account); }

    std::vector<std::string> storedCodes()
    {
        std::vector<std::string> codes;
        const auto listed = secrets.list(service, account);
        if (!listed) {
            ADD_FAILURE() << listed.error().message;
            return codes;
        }
        for (const auto& item : *listed) {
            if (item.service == service)
                codes.push_back(secrets.get(service, account)->secret);
        }
        return codes;
    }

    platform::LibsecretSecrets secrets{20s};
    const std::string account = platform::loginUserName();
    testing::TempHome home;
    platform::JsonFileUserDefaults defaults{home.paths().defaultsFile()};
};

TEST_F(CompanionPairingCodeKeyringTest, theCodeIsKeptInTheKeyringAcrossRuns)
{
    ASSERT_FALSE(account.empty());
    CompanionPairingCode first(secrets, defaults, account);
    const std::string code = first.current();
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(storedCodes(), std::vector<std::string>{code});

    CompanionPairingCode nextRun(secrets, defaults, account);
    EXPECT_EQ(nextRun.current(), code);

    nextRun.regenerate();
    const std::string renewed = nextRun.current();
    EXPECT_EQ(storedCodes(), std::vector<std::string>{renewed});
    // The first object keeps the code it read: the keyring is not asked again for every request.
    EXPECT_EQ(first.current(), code);
    EXPECT_EQ(CompanionPairingCode(secrets, defaults, account).current(), renewed) << "the next start reads it";
    EXPECT_FALSE(std::filesystem::exists(home.paths().defaultsFile()));
}

TEST_F(CompanionPairingCodeKeyringTest, anOlderCodeMovesFromTheDefaultsFileIntoTheKeyring)
{
    ASSERT_TRUE(defaults.set(CompanionPairingCode::legacyDefaultsKey, "004200").ok());
    CompanionPairingCode code(secrets, defaults, account);
    EXPECT_EQ(code.current(), "004200");
    EXPECT_EQ(storedCodes(), std::vector<std::string>{"004200"});
    // Gone from the file itself, not just from this process's cache.
    platform::JsonFileUserDefaults reread{home.paths().defaultsFile()};
    EXPECT_EQ(reread.value(CompanionPairingCode::legacyDefaultsKey), std::nullopt);
}

// A start while the keyring is locked: a companion is asked to come back rather than refused, no
// other code is made in the paired one's place, and once the keyring is unlocked the paired code
// works again in the same run.
TEST_F(CompanionPairingCodeKeyringTest, aLockedKeyringHidesThePairedCodeUntilItIsUnlocked)
{
    const std::string paired = CompanionPairingCode(secrets, defaults, account).current();
    ASSERT_EQ(paired.size(), 6u);

    testing::LockedKeyring locked;
    CompanionPairingCode code(secrets, defaults, account);
    Phone phone(code);

    // Without a display the keyring's unlock prompt cannot open and counts as dismissed.
    const auto read = code.read(CompanionPairingCode::Asking::byTheUser);
    EXPECT_EQ(read.keyring.state, platform::KeyringState::locked);
    EXPECT_EQ(read.code, "");
    EXPECT_EQ(phone.ask(paired), CompanionResponse::keyringLockedReply());
    EXPECT_EQ(code.regenerate().outcome, CompanionPairingCode::Outcome::notMade)
        << "no new code while the keyring cannot keep it";

    locked.unlock();
    EXPECT_TRUE(phone.ask(paired).starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(code.current(), paired);
    EXPECT_EQ(code.lastReading().source, CompanionPairingCode::Source::stored);
    EXPECT_EQ(storedCodes(), std::vector<std::string>{paired});
}

// With the desktop's prompter there, companions' requests from anywhere, with any code, never put
// the keyring's unlock prompt on the user's screen and are answered 503 without waiting, also
// while the user's own prompt is open; the user's read opens exactly one.
TEST_F(CompanionPairingCodeKeyringTest, aCompanionRequestNeverOpensAPromptAndIsAnsweredAtOnce)
{
    const std::string paired = CompanionPairingCode(secrets, defaults, account).current();
    ASSERT_EQ(paired.size(), 6u);
    testing::HeldPrompter prompter;
    platform::LibsecretSecrets quiet{20s, platform::LibsecretSecrets::Prompts::never};
    {
        testing::LockedKeyring locked;
        CompanionPairingCode code(secrets, defaults, account, platform::secureRandomWord, &quiet);
        Phone phone(code);

        for (int request = 0; request < 10; ++request)
            EXPECT_EQ(phone.ask("000000", PeerAddress::ipv4(127, 0, 0, std::uint8_t(2 + request % 5))),
                      CompanionResponse::keyringLockedReply());
        EXPECT_EQ(phone.ask(paired, PeerAddress::ipv4(127, 0, 0, 2)), CompanionResponse::keyringLockedReply());
        EXPECT_EQ(prompter.begun(), 0) << "no request opened a prompt";

        // The user opens the card: one prompt. Requests meanwhile do not wait for it.
        auto users = std::async(std::launch::async, [&] { return code.read(CompanionPairingCode::Asking::byTheUser); });
        ASSERT_TRUE(prompter.waitForBegun(1));
        EXPECT_EQ(phone.ask(paired, PeerAddress::ipv4(127, 0, 0, 3)), CompanionResponse::keyringLockedReply());
        EXPECT_EQ(users.wait_for(0s), std::future_status::timeout) << "answered while the prompt is still open";
        EXPECT_EQ(prompter.begun(), 1);

        // Dismissed: the card's read says locked, and requests still open nothing.
        prompter.close();
        EXPECT_EQ(users.get().keyring.state, platform::KeyringState::locked);
        EXPECT_EQ(phone.ask(paired, PeerAddress::ipv4(127, 0, 0, 4)), CompanionResponse::keyringLockedReply());

        // Unlocked elsewhere: a request reads the code without a prompt.
        locked.unlock();
        EXPECT_TRUE(phone.ask(paired, PeerAddress::ipv4(127, 0, 0, 5)).starts_with("HTTP/1.1 200 OK\r\n"));
    }
}

// The keyring daemon goes away while the program runs, before it read the code, and comes back
// (started again by the bus, its keyring locked until the user unlocks it): a companion's request
// in the gap is asked to come back and makes no code, "Try again" writes nothing over the stored
// code, and once the keyring is open the paired code is read and works again.
TEST_F(CompanionPairingCodeKeyringTest, aKeyringDaemonThatRestartsKeepsThePairedCode)
{
    const std::string paired = CompanionPairingCode(secrets, defaults, account).current();
    ASSERT_EQ(paired.size(), 6u);
    platform::LibsecretSecrets quiet{20s, platform::LibsecretSecrets::Prompts::never};
    CompanionPairingCode code(secrets, defaults, account, platform::secureRandomWord, &quiet);
    Phone phone(code);

    ASSERT_TRUE(stopKeyringDaemon());
    EXPECT_EQ(phone.ask(paired), CompanionResponse::keyringLockedReply()) << "the request in the gap";
    EXPECT_EQ(phone.ask("000000"), CompanionResponse::keyringLockedReply());
    EXPECT_TRUE(code.lastReading().code.empty()) << "no code was made meanwhile";

    {
        // Back (a call starts it again), its keyring locked: "Try again" without a display finds it locked.
        testing::LockedKeyring locked;
        const auto tried = code.read(CompanionPairingCode::Asking::byTheUser);
        EXPECT_TRUE(tried.code.empty());
        EXPECT_NE(tried.keyring.state, platform::KeyringState::open);
        EXPECT_EQ(code.regenerate().outcome, CompanionPairingCode::Outcome::notMade);
        EXPECT_EQ(phone.ask(paired), CompanionResponse::keyringLockedReply());
    } // unlocked, as the user does at the keyring's prompt

    const auto tried = code.read(CompanionPairingCode::Asking::byTheUser);
    EXPECT_EQ(tried.code, paired);
    EXPECT_EQ(tried.source, CompanionPairingCode::Source::stored);
    EXPECT_TRUE(phone.ask(paired).starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(storedCodes(), std::vector<std::string>{paired}) << "the paired code survives, alone";
}

TEST_F(CompanionPairingCodeKeyringTest, withoutASecretServiceTheCodeStaysInMemoryAndOnDiskNowhere)
{
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.path() / "no-bus").string()).c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    {
        CompanionPairingCode code(secrets, defaults, account);
        const std::string shown = code.current();
        ASSERT_EQ(shown.size(), 6u);
        EXPECT_EQ(code.lastReading().source, CompanionPairingCode::Source::madeForRun);
        EXPECT_EQ(code.current(), shown);
        code.regenerate();
        const std::string renewed = code.current();
        EXPECT_EQ(renewed.size(), 6u);
        EXPECT_EQ(code.current(), renewed);
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_TRUE(storedCodes().empty());
    EXPECT_FALSE(std::filesystem::exists(home.paths().defaultsFile()));
}

} // namespace
} // namespace tarnwick::companion
