// The Codex client against real child processes: a scripted stand-in for the app-server (hangs,
// floods, early exits, split and merged replies) and, when it is installed, the real Codex CLI.
#include "limits/CodexUsageClient.h"

#include "fakes/FakeClock.h"
#include "fakes/TempHome.h"
#include "limits/TrustedExecutable.h"
#include "platform/process/PosixSpawnLauncher.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tarnwick::limits {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts launches and passes them to the real launcher.
class CountingLauncher final : public platform::ProcessLauncher
{
public:
    platform::Result<std::unique_ptr<platform::ChildProcess>> launch(const platform::ProcessCommand& command) override
    {
        ++launches;
        return m_real.launch(command);
    }
    int launches = 0;

private:
    platform::PosixSpawnLauncher m_real;
};

class CodexUsageClientTest : public ::testing::Test
{
protected:
    // The stand-in, started under the scenario's name.
    fs::path scenario(const std::string& name)
    {
        const auto link = home.path() / "bin" / name;
        fs::create_directories(link.parent_path());
        fs::create_symlink(FAKE_CODEX, link);
        return link;
    }

    CodexUsageClient clientFor(const fs::path& executable, std::chrono::milliseconds timeout = 10s)
    {
        CodexUsageClient::Settings settings;
        settings.timeout = timeout;
        return CodexUsageClient(
            launcher, clock, [executable] { return std::optional(executable.string()); }, settings);
    }

    // The stand-in's process is gone: stopped and collected.
    static void expectCollected(const fs::path& executable)
    {
        const auto pid = std::atoi(readFile(executable.string() + ".pid").c_str());
        ASSERT_GT(pid, 0);
        errno = 0;
        EXPECT_EQ(::kill(pid, 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }

    testing::TempHome home;
    CountingLauncher launcher;
    testing::FakeClock clock{platform::Date::fromSince1970(1'766'000'000)};
};

TEST_F(CodexUsageClientTest, aReplyBecomesTheSnapshotAndTheHandshakeIsSentOnce)
{
    for (const std::string name : {"answers", "chatty", "answer-then-exit"}) {
        SCOPED_TRACE(name);
        const auto executable = scenario(name);
        const auto snapshot = clientFor(executable).fetch();
        ASSERT_TRUE(snapshot.ok()) << snapshot.error().description();
        EXPECT_EQ(snapshot->provider, ProviderIdentity::codex());
        EXPECT_EQ(snapshot->plan, "Plus");
        EXPECT_EQ(snapshot->generalUsedPercent, 42);
        ASSERT_EQ(snapshot->windows.size(), 2u);
        EXPECT_EQ(snapshot->windows[0],
                  (UsageWindow{"All models · session", 42, platform::Date::fromSince1970(1767225600)}));
        EXPECT_EQ(snapshot->windows[1], (UsageWindow{"All models · week", 12.5, std::nullopt}));
        EXPECT_EQ(snapshot->updatedAt, clock.now());
        EXPECT_TRUE(snapshot->isLive);
        EXPECT_EQ(snapshot->statusMessage, std::nullopt);

        // Reply 1 may come twice; "initialized" and the read request go out once, in this order.
        EXPECT_EQ(readFile(executable.string() + ".received"),
                  R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"Tarnwick","title":"Tarnwick",)"
                  R"("version":"2.0.0"},"capabilities":{"experimentalApi":true}}})"
                  "\n"
                  R"({"method":"initialized","params":null})"
                  "\n"
                  R"({"id":2,"method":"account/rateLimits/read","params":null})"
                  "\n");
        expectCollected(executable);
    }
}

TEST_F(CodexUsageClientTest, failuresOfTheHelperEndTheFetchWithTheirTexts)
{
    const struct
    {
        const char* scenario;
        LimitsError::Kind kind;
        const char* text;
    } cases[] = {
        {"exit-early", LimitsError::Kind::process, "Codex helper stopped before returning limits"},
        // An unfinished last line is never read, also when the helper exits after it.
        {"no-final-newline", LimitsError::Kind::process, "Codex helper stopped before returning limits"},
        {"long-line", LimitsError::Kind::process, "Codex helper produced too much output"},
        {"many-lines", LimitsError::Kind::process, "Codex helper produced too much output"},
        {"stderr-flood", LimitsError::Kind::process, "Codex helper produced too much diagnostic output"},
        {"login-error", LimitsError::Kind::notSignedIn, "Sign in to Codex"},
        {"rpc-error", LimitsError::Kind::process, "Codex: Rate Limits are unavailable"},
        {"empty-reply", LimitsError::Kind::invalidResponse, "Codex returned an unreadable response"},
        {"no-limits", LimitsError::Kind::notSignedIn, "Sign in to Codex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        const auto executable = scenario(c.scenario);
        const auto snapshot = clientFor(executable).fetch();
        ASSERT_FALSE(snapshot.ok());
        ASSERT_NE(snapshot.error().limitsError(), nullptr) << snapshot.error().description();
        EXPECT_EQ(snapshot.error().limitsError()->kind(), c.kind);
        EXPECT_EQ(snapshot.error().description(), c.text);
        expectCollected(executable);
    }
}

TEST_F(CodexUsageClientTest, aSilentHelperTimesOutAndIsStoppedEvenWhenItIgnoresSigterm)
{
    for (const std::string name : {"hang", "stubborn"}) {
        SCOPED_TRACE(name);
        const auto executable = scenario(name);
        // Long enough for the helper to be running (and ignoring SIGTERM) when the wait ends.
        const auto snapshot = clientFor(executable, 2s).fetch();
        ASSERT_FALSE(snapshot.ok());
        EXPECT_EQ(snapshot.error(), LimitsFailure(LimitsError::timedOut("Codex")));
        EXPECT_EQ(snapshot.error().description(), "Codex sync timed out");
        expectCollected(executable);
    }
}

TEST_F(CodexUsageClientTest, withoutATrustedExecutableNothingIsStarted)
{
    CodexUsageClient client(launcher, clock, [] { return std::optional<std::string>(); }, {});
    const auto snapshot = client.fetch();
    ASSERT_FALSE(snapshot.ok());
    EXPECT_EQ(snapshot.error(), LimitsFailure(LimitsError::missingClient("Codex")));
    EXPECT_EQ(snapshot.error().description(), "Codex is not installed");
    EXPECT_EQ(launcher.launches, 0);
}

TEST_F(CodexUsageClientTest, anExecutableThatCannotStartGivesTheLaunchError)
{
    const auto plain = home.write("bin/codex", "not a program\n");
    const auto snapshot = clientFor(plain).fetch();
    ASSERT_FALSE(snapshot.ok());
    const auto* error = snapshot.error().platformError();
    ASSERT_NE(error, nullptr) << snapshot.error().description();
    EXPECT_EQ(error->domain, "posix");
    EXPECT_EQ(error->code, EACCES);
    EXPECT_EQ(error->message.rfind("Could not start " + plain.string(), 0), 0u) << error->message;
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment
{
public:
    void set(const char* name, const std::optional<std::string>& value)
    {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Where the development script installs the Codex CLI from the npm registry for this test.
fs::path installedCodexCLI()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* userHome = std::getenv("HOME");
    const fs::path base = cache && cache[0] == '/' ? fs::path(cache) : fs::path(userHome ? userHome : "/") / ".cache";
    return base / "tarnwick-test" / "codex" / "node_modules" / ".bin" / "codex";
}

TEST_F(CodexUsageClientTest, theRealCodexCliWithoutSignInAsksToSignIn)
{
    const auto installed = installedCodexCLI();
    if (!fs::exists(installed))
        GTEST_SKIP() << "the Codex CLI is not installed at " << installed
                     << " (./dev test installs @openai/codex there when the npm registry can be reached)";
    if (!TrustedExecutable::validatesOpenAIBundle(installed))
        GTEST_SKIP() << installed << " is not trusted here: a folder above it is writable by others";
    const auto executable = TrustedExecutable::codexPath({installed});
    ASSERT_TRUE(executable);

    // A home of its own, so no sign-in of the user's is found.
    ScopedEnvironment environment;
    environment.set("HOME", home.path().string());
    environment.set("CODEX_HOME", std::nullopt);
    environment.set("OPENAI_API_KEY", std::nullopt);
    environment.set("CODEX_API_KEY", std::nullopt);
    // A generous wait: a loaded machine may take a while to start Node and the native server.
    CodexUsageClient::Settings settings;
    settings.timeout = 60s;
    CodexUsageClient client(
        launcher, clock, [&] { return executable; }, settings);
    const auto snapshot = client.fetch();
    ASSERT_FALSE(snapshot.ok());
    EXPECT_EQ(snapshot.error().description(), "Sign in to Codex");
}

TEST_F(CodexUsageClientTest, withNoCodexAnywhereTheClientSaysItIsNotInstalled)
{
    for (const char* systemWide : {"/usr/local/bin/codex", "/usr/bin/codex"}) {
        if (fs::exists(systemWide))
            GTEST_SKIP() << "a Codex CLI is installed at " << systemWide;
    }
    fs::create_directories(home.path() / "bin");
    const auto candidates = TrustedExecutable::candidatePaths(home.path(), (home.path() / "bin").string());
    CodexUsageClient client(launcher, clock, [candidates] { return TrustedExecutable::codexPath(candidates); }, {});
    const auto snapshot = client.fetch();
    ASSERT_FALSE(snapshot.ok());
    EXPECT_EQ(snapshot.error().description(), "Codex is not installed");
    EXPECT_EQ(launcher.launches, 0);
}

} // namespace
} // namespace tarnwick::limits
