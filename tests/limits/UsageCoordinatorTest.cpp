#include "limits/UsageCoordinator.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeUserDefaults.h"
#include "fakes/TempHome.h"
#include "limits/APIKeyLimitsAdapter.h"
#include "limits/ClaudeLimitsAdapter.h"
#include "limits/CodexLimitsAdapter.h"
#include "platform/dispatch/ManualExecutor.h"
#include "platform/dispatch/Semaphore.h"
#include "platform/process/PosixSpawnLauncher.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace tarnwick::limits {
namespace {

using namespace std::chrono_literals;
using platform::Date;

const Date launch = Date::fromSince1970(1741968000);

// Holds callers until opened; opening lets every present and later caller through.
class Gate
{
public:
    void close() { m_open = false; }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_open.load(); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_open = true;
};

// Answers what the test scripted, after passing its gate; counts calls.
class ScriptedClient final : public ClaudeLimitsClient, public APIKeyLimitsClient
{
public:
    LimitsResult<ProviderSnapshot> fetch() const override { return answer(); }
    LimitsResult<ProviderSnapshot> fetch(const ProviderDescriptor&) const override { return answer(); }
    std::optional<ProviderSnapshot> fileSnapshot() const override
    {
        std::lock_guard lock(m_mutex);
        fileReaders.push_back(::gettid());
        return file;
    }

    void script(std::function<LimitsResult<ProviderSnapshot>()> next)
    {
        std::lock_guard lock(m_mutex);
        m_next = std::move(next);
    }

    mutable std::atomic<int> calls = 0;
    mutable Gate gate;
    std::optional<ProviderSnapshot> file; // set before use
    mutable std::vector<pid_t> fileReaders; // the kernel thread id of each file read, under m_mutex
    mutable std::vector<pid_t> fetchers;    // and of each fetch

private:
    LimitsResult<ProviderSnapshot> answer() const
    {
        ++calls;
        {
            std::lock_guard lock(m_mutex);
            fetchers.push_back(::gettid());
        }
        gate.pass();
        std::function<LimitsResult<ProviderSnapshot>()> next;
        {
            std::lock_guard lock(m_mutex);
            next = m_next;
        }
        return next();
    }

    mutable std::mutex m_mutex;
    std::function<LimitsResult<ProviderSnapshot>()> m_next = [] { return LimitsError::timedOut("Test"); };
};

// Forwards to the fake keyring once its gate lets it.
class GatedSecrets final : public platform::Secrets
{
public:
    explicit GatedSecrets(platform::Secrets& inner) : m_inner(inner) {}
    platform::Result<std::vector<platform::SecretListing>> list(std::string_view p, std::string_view a) override
    {
        gate.pass();
        return m_inner.list(p, a);
    }
    platform::Result<platform::StoredSecret> get(std::string_view s, std::string_view a) override
    {
        gate.pass();
        return m_inner.get(s, a);
    }
    platform::Result<std::string> read(std::string_view r) override { return m_inner.read(r); }
    platform::Result<void> update(std::string_view r, std::string_view s) override { return m_inner.update(r, s); }
    platform::Result<void> set(std::string_view s, std::string_view a, std::string_view v) override
    {
        return m_inner.set(s, a, v);
    }
    platform::Result<void> remove(std::string_view s, std::string_view a) override { return m_inner.remove(s, a); }

    Gate gate;

private:
    platform::Secrets& m_inner;
};

// Says the file changed when the test says so.
struct ScriptedFileWatch final : platform::FileWatch
{
    std::shared_ptr<bool> changed = std::make_shared<bool>(true);
    bool takeChange() override { return std::exchange(*changed, false); }
};

// Forwards one interface of a client the test keeps.
struct CodexView final : LimitsClient
{
    const ScriptedClient& client;
    explicit CodexView(const ScriptedClient& c) : client(c) {}
    LimitsResult<ProviderSnapshot> fetch() const override { return client.fetch(); }
};
struct ClaudeView final : ClaudeLimitsClient
{
    const ScriptedClient& client;
    explicit ClaudeView(const ScriptedClient& c) : client(c) {}
    LimitsResult<ProviderSnapshot> fetch() const override { return client.fetch(); }
    std::optional<ProviderSnapshot> fileSnapshot() const override { return client.fileSnapshot(); }
};
struct APIKeyView final : APIKeyLimitsClient
{
    const ScriptedClient& client;
    explicit APIKeyView(const ScriptedClient& c) : client(c) {}
    LimitsResult<ProviderSnapshot> fetch(const ProviderDescriptor& d) const override { return client.fetch(d); }
};

struct Switches final : NotificationSwitches
{
    bool notifyThresholds() const override { return true; }
    bool notifyResets() const override { return true; }
    bool notifyDeals() const override { return true; }
};

ProviderSnapshot reading(ProviderIdentity identity, double used, Date at, bool isLive = true,
                         std::optional<Date> reset = std::nullopt, std::size_t windowCount = 1)
{
    std::vector<UsageWindow> windows;
    for (std::size_t i = 0; i < windowCount; ++i)
        windows.push_back({i == 0 ? "Weekly" : "W" + std::to_string(i), used, reset});
    return ProviderSnapshot{std::move(identity), "Pro", used, windows, at, isLive, std::nullopt};
}

std::vector<std::string> ids(const LimitsState& state)
{
    std::vector<std::string> out;
    for (const auto& s : state.providers)
        out.push_back(s.provider.id);
    return out;
}

class UsageCoordinatorTest : public ::testing::Test
{
protected:
    UsageCoordinatorTest()
    {
        std::filesystem::create_directories(home.paths().supportDir);
        codex.script([this] { return reading(ProviderIdentity::codex(), 10, clock.now()); });
        claude.script([this] { return reading(ProviderIdentity::claude(), 20, clock.now()); });
        apiKeys.script([] { return LimitsError::timedOut("Provider"); });
    }

    UsageCoordinator& coordinator(UsageCoordinator::Settings settings = {})
    {
        if (!m_coordinator) {
            UsageCoordinator::Parts parts{
                codexClient ? std::move(codexClient) : std::make_unique<CodexView>(codex),
                std::make_unique<ClaudeView>(claude),
                std::make_unique<APIKeyView>(apiKeys),
                std::make_unique<SnapshotCache>(cacheDefaults),
                std::make_unique<DealsEngine>(home.paths(), clock, DateTexts{[](Date) { return "day"; }, {}}),
                std::make_unique<NotificationManager>(
                    notifier, switches, [] { return true; }, clock,
                    DateTexts{[](Date) { return "day"; }, [](std::optional<Date>, Date) { return "soon"; }}),
                std::move(claudeFileWatch),
            };
            m_coordinator = std::make_unique<UsageCoordinator>(std::move(parts), providers, main, clock, settings);
        }
        return *m_coordinator;
    }

    // Starts a refresh and returns its completions; drain() lets it finish.
    std::shared_ptr<std::vector<LimitsState>> refresh(bool force)
    {
        auto completions = std::make_shared<std::vector<LimitsState>>();
        coordinator().refresh(force, [completions](const LimitsState& s) { completions->push_back(s); });
        return completions;
    }
    LimitsState refreshed(bool force = true)
    {
        auto completions = refresh(force);
        EXPECT_TRUE(main.runUntil([&] { return !completions->empty(); }, 20s));
        main.drain();
        EXPECT_EQ(completions->size(), 1u);
        return completions->empty() ? LimitsState{} : completions->front();
    }
    void connectOpenRouter(bool withKey)
    {
        if (withKey)
            EXPECT_TRUE(providers.setAPIKey(std::string("sk-test"), "openrouter").ok());
        else
            EXPECT_TRUE(providers.setEnabled("openrouter", true).ok());
    }

    testing::TempHome home;
    testing::FakeClock clock{launch};
    platform::ManualExecutor main;
    testing::FakeUserDefaults cacheDefaults;
    testing::FakeUserDefaults providerDefaults;
    testing::FakeSecrets keyring;
    GatedSecrets secrets{keyring};
    ConnectedProvidersStore providers{providerDefaults, secrets, "tester"};
    testing::FakeNotifier notifier;
    Switches switches;
    ScriptedClient codex, claude, apiKeys;
    platform::PosixSpawnLauncher launcher;
    std::unique_ptr<LimitsClient> codexClient; // instead of the scripted one when set
    std::unique_ptr<platform::FileWatch> claudeFileWatch;
    std::unique_ptr<UsageCoordinator> m_coordinator;

    ~UsageCoordinatorTest() override
    {
        codex.gate.open();
        claude.gate.open();
        apiKeys.gate.open();
        secrets.gate.open();
        notifier.onDeliver = nullptr;
        m_coordinator.reset();
    }
};

TEST_F(UsageCoordinatorTest, startsWithPlaceholdersOrTheSavedReadings)
{
    EXPECT_EQ(coordinator().state(), LimitsState::empty());

    SnapshotCache(cacheDefaults).save(LimitsState{{reading(ProviderIdentity::claude(), 30, launch)}});
    m_coordinator.reset();
    const auto& state = coordinator().state();
    ASSERT_EQ(state.providers.size(), 1u);
    EXPECT_FALSE(state.providers[0].isLive);
    EXPECT_EQ(state.providers[0].statusMessage, "Last saved reading");
    EXPECT_EQ(state.providers[0].generalUsedPercent, 30);
}

TEST_F(UsageCoordinatorTest, providersInMergeOrder)
{
    EXPECT_EQ(ids(refreshed()), (std::vector<std::string>{"codex", "claude"}));

    connectOpenRouter(true);
    const auto state = refreshed();
    EXPECT_EQ(ids(state), (std::vector<std::string>{"codex", "claude", "openrouter"}));
    EXPECT_EQ(state.providers[2].plan, "Detecting…");
    EXPECT_EQ(state.providers[2].provider.name, "OpenRouter");
    EXPECT_EQ(state, coordinator().state());
    EXPECT_TRUE(SnapshotCache(cacheDefaults).load() == state) << "the merged state is cached";
}

TEST_F(UsageCoordinatorTest, theEnabledListDecidesAndTheFetchReportsTheKeyring)
{
    connectOpenRouter(true);
    apiKeys.script([] { return LimitsError::process("OpenRouter API key could not be read: no keyring is running"); });
    const auto callsBefore = keyring.calls.size();
    // A keyring that does not answer: the refresh must start without asking it.
    secrets.gate.close();
    auto completions = refresh(true);
    EXPECT_EQ(keyring.calls.size(), callsBefore);
    secrets.gate.open();
    ASSERT_TRUE(main.runUntil([&] { return !completions->empty(); }, 20s));
    const auto state = completions->front();
    EXPECT_EQ(ids(state), (std::vector<std::string>{"codex", "claude", "openrouter"}));
    EXPECT_EQ(state.providers[2].statusMessage, "OpenRouter API key could not be read: no keyring is running");
    EXPECT_EQ(apiKeys.calls, 1);

    EXPECT_TRUE(providers.setEnabled("openrouter", false).ok());
    EXPECT_EQ(ids(refreshed()), (std::vector<std::string>{"codex", "claude"})) << "switched off: not fetched";
}

TEST_F(UsageCoordinatorTest, busyAnd45SecondRules)
{
    codex.gate.close();
    auto first = refresh(true);
    auto second = refresh(true);
    ASSERT_EQ(second->size(), 1u) << "completes at once, before refresh returns";
    EXPECT_EQ(second->front(), LimitsState::empty());
    codex.gate.open();
    ASSERT_TRUE(main.runUntil([&] { return !first->empty(); }, 20s));
    EXPECT_EQ(codex.calls, 1);

    struct Step
    {
        double advance;
        bool force;
        bool starts;
    } steps[] = {{44.9, false, false}, {0, true, true}, {44.9, false, false}, {0.1, false, true}};
    int expectedCalls = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.advance);
        clock.advance(step.advance);
        auto completions = refresh(step.force);
        if (!step.starts) {
            EXPECT_EQ(completions->size(), 1u) << "at once";
        } else {
            EXPECT_TRUE(main.runUntil([&] { return !completions->empty(); }, 20s));
            ++expectedCalls;
        }
        EXPECT_EQ(codex.calls, expectedCalls);
    }
}

TEST_F(UsageCoordinatorTest, everyClientFailingStillCompletesOnceWithTheErrors)
{
    connectOpenRouter(true);
    codex.script([] { return LimitsError::missingClient("Codex"); });
    claude.script([]() -> LimitsResult<ProviderSnapshot> { throw std::runtime_error("keyring daemon vanished"); });
    apiKeys.script([] { return platform::Error{"posix", 5, "Could not reach openrouter.ai"}; });
    const auto state = refreshed(false);
    ASSERT_EQ(state.providers.size(), 3u);
    EXPECT_EQ(state.providers[0],
              ProviderSnapshot::placeholder(ProviderIdentity::codex(),
                                            LimitsError::missingClient("Codex").errorDescription()));
    EXPECT_EQ(state.providers[1], ProviderSnapshot::placeholder(ProviderIdentity::claude(), "keyring daemon vanished"));
    EXPECT_EQ(state.providers[2].statusMessage, "Could not reach openrouter.ai");
    EXPECT_EQ(state.providers[2].plan, "Detecting…");
}

TEST_F(UsageCoordinatorTest, realCodexClientWithoutCodexGivesAPlaceholder)
{
    codexClient = std::make_unique<CodexLimitsAdapter>(std::make_unique<CodexUsageClient>(
        launcher, clock, [] { return std::optional<std::string>(); }, CodexUsageClient::Settings{}));
    const auto state = refreshed();
    EXPECT_EQ(state.providers[0],
              ProviderSnapshot::placeholder(ProviderIdentity::codex(),
                                            LimitsError::missingClient("Codex").errorDescription()));
    EXPECT_EQ(state.providers[0].plan, "Detecting…");
}

TEST_F(UsageCoordinatorTest, mergeKeepsEarlierReadings)
{
    const Date earlier = launch.adding(-600);
    struct Case
    {
        const char* name;
        std::function<LimitsResult<ProviderSnapshot>()> result;
        std::optional<Date> previousReset;
        ProviderSnapshot expected;
    };
    const auto previous = [&](std::optional<Date> reset) {
        return reading(ProviderIdentity::claude(), 50, earlier, true, reset);
    };
    auto olderNoStatus = reading(ProviderIdentity::claude(), 5, earlier.adding(-1), false);
    auto olderWithStatus = olderNoStatus;
    olderWithStatus.statusMessage = "From the desktop app";
    const auto newerNotLive = reading(ProviderIdentity::claude(), 5, earlier.adding(1), false);
    const std::string timeout = LimitsError::timedOut("Claude").errorDescription();
    const Case cases[] = {
        {"failure, reset passed", [] { return LimitsError::timedOut("Claude"); }, launch.adding(-1),
         previous(launch.adding(-1)).retainingData(timeout + " \u2014 a reset has passed, numbers may be outdated")},
        {"failure, no reset passed", [] { return LimitsError::timedOut("Claude"); }, launch.adding(60),
         previous(launch.adding(60)).retainingData(timeout)},
        {"older, no status", [&] { return olderNoStatus; }, std::nullopt,
         previous(std::nullopt).retainingData("Showing the newer saved reading")},
        {"older, own status", [&] { return olderWithStatus; }, std::nullopt,
         previous(std::nullopt).retainingData("From the desktop app")},
        {"newer, not live", [&] { return newerNotLive; }, std::nullopt, newerNotLive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_coordinator.reset();
        cacheDefaults.values.clear();
        claude.script([&] { return previous(c.previousReset); });
        (void)refreshed();
        claude.script(c.result);
        EXPECT_EQ(refreshed().providers[1], c.expected);
    }

    // A non-live reading with nothing before it is shown as it came.
    m_coordinator.reset();
    cacheDefaults.values.clear();
    claude.script([&] { return olderNoStatus; });
    EXPECT_EQ(refreshed().providers[1], olderNoStatus);
}

TEST_F(UsageCoordinatorTest, fastClaudeUpdate)
{
    struct Case
    {
        const char* name;
        bool currentLive;
        double newer; // seconds after the current reading
        bool replaces;
    } cases[] = {
        {"newer, fewer windows, current not live", false, 600, true},
        {"newer, fewer windows, current live", true, 600, false},
        {"not newer", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_coordinator.reset();
        cacheDefaults.values.clear();
        claude.script([&] { return reading(ProviderIdentity::claude(), 20, launch, c.currentLive, {}, 3); });
        (void)refreshed();
        const int writes = cacheDefaults.writes;
        claude.file = reading(ProviderIdentity::claude(), 40, launch.adding(c.newer), false, {}, 1);
        std::vector<LimitsState> completions;
        coordinator().refreshClaudeFast([&](const LimitsState& s) { completions.push_back(s); });
        EXPECT_TRUE(completions.empty()) << "later, on the main thread";
        ASSERT_TRUE(main.runUntil([&] { return !completions.empty(); }, 20s));
        EXPECT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].providers[1] == *claude.file, c.replaces);
        EXPECT_EQ(cacheDefaults.writes, writes + (c.replaces ? 1 : 0));
    }

    claude.file.reset();
    std::vector<LimitsState> completions;
    coordinator().refreshClaudeFast([&](const LimitsState& s) { completions.push_back(s); });
    ASSERT_TRUE(main.runUntil([&] { return !completions.empty(); }, 20s));
    EXPECT_EQ(completions[0], coordinator().state()) << "no file reading is no news";
}

// The minute tick reads the desktop app's file only when its watch saw a change, and does so on
// the thread that stays, never on a new one.
TEST_F(UsageCoordinatorTest, fastUpdatesReadOnlyAChangedFileOnAThreadThatStays)
{
    auto watch = std::make_unique<ScriptedFileWatch>();
    const auto changed = watch->changed;
    claudeFileWatch = std::move(watch);
    UsageCoordinator::Settings settings;
    settings.fetchIdleTime = 1ms;
    (void)coordinator(settings);
    // Both fetches held at once: two fetch threads, the ones that stay.
    codex.gate.close();
    claude.gate.close();
    auto first = refresh(true);
    while (codex.calls == 0 || claude.calls == 0)
        std::this_thread::sleep_for(1ms);
    codex.gate.open();
    claude.gate.open();
    ASSERT_TRUE(main.runUntil([&] { return !first->empty(); }, 20s));
    const std::vector<pid_t> kept{codex.fetchers.front(), claude.fetchers.front()};
    ASSERT_NE(kept[0], kept[1]);
    const auto current = coordinator().state();
    const int writes = cacheDefaults.writes;

    const auto tick = [&] {
        std::vector<LimitsState> completions;
        coordinator().refreshClaudeFast([&](const LimitsState& s) { completions.push_back(s); });
        EXPECT_TRUE(completions.empty()) << "later, on the main thread";
        EXPECT_TRUE(main.runUntil([&] { return !completions.empty(); }, 20s));
        return completions;
    };
    struct Step
    {
        const char* name;
        bool fileChanged;
        bool reads;
    } steps[] = {
        {"first tick: the file was never read", true, true},
        {"nothing changed: not read again", false, false},
        {"still nothing", false, false},
        {"the watch saw a change", true, true},
        {"nothing since", false, false},
    };
    std::size_t reads = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        std::this_thread::sleep_for(20ms); // past the idle time of threads that are not kept
        *changed = step.fileChanged;
        const auto completions = tick();
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0], current);
        reads += step.reads ? 1 : 0;
        EXPECT_EQ(claude.fileReaders.size(), reads);
    }
    EXPECT_EQ(cacheDefaults.writes, writes);
    for (const auto reader : claude.fileReaders)
        EXPECT_NE(std::find(kept.begin(), kept.end(), reader), kept.end()) << "read on a thread that stayed";
}

TEST_F(UsageCoordinatorTest, watcherPassesRunInOrderAndNeverOverlap)
{
    std::atomic<int> inside = 0, most = 0;
    Gate firstPass;
    firstPass.close();
    notifier.onDeliver = [&](const platform::Notification&) {
        most = std::max(most.load(), ++inside);
        firstPass.pass();
        --inside;
    };
    const Date resetA = launch.adding(3600), resetB = launch.adding(7200);
    claude.script([&] { return reading(ProviderIdentity::claude(), 80, clock.now(), true, resetA); });
    (void)refreshed();
    EXPECT_TRUE(notifier.delivered().empty()) << "the completion does not wait for notifications";

    claude.script([&] { return reading(ProviderIdentity::claude(), 96, clock.now(), true, resetB); });
    (void)refreshed();
    firstPass.open();
    m_coordinator.reset(); // waits for the watcher passes
    std::vector<std::string> sent;
    for (const auto& n : notifier.delivered())
        sent.push_back(n.identifier);
    EXPECT_EQ(sent, (std::vector<std::string>{"threshold|claude|75|1741971600.0", "threshold|claude|75|1741975200.0",
                                              "threshold|claude|90|1741975200.0", "threshold|claude|95|1741975200.0"}));
    EXPECT_EQ(most, 1);
}

} // namespace
} // namespace tarnwick::limits
