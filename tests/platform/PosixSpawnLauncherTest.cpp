// Child processes through posix_spawn, with /bin/sh scripts as the children: what they inherit,
// output delivered around their exit, deadlines, and the stop sequence for children that ignore
// SIGTERM or leave descendants behind.
#include "platform/process/PosixSpawnLauncher.h"

#include "fakes/TempHome.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

using namespace std::chrono_literals;
using Kind = ProcessEvent::Kind;

// Bounds waits that should end by themselves; it only turns a hang into a failure.
std::chrono::steady_clock::time_point patience()
{
    return std::chrono::steady_clock::now() + 1min;
}

struct Collected
{
    std::string output;
    std::string errorOutput;
    Kind last = Kind::deadline;
};

// Reads events until the child exits or the deadline passes.
Collected collect(ChildProcess& child, std::chrono::steady_clock::time_point deadline = patience())
{
    Collected collected;
    for (;;) {
        auto event = child.next(deadline);
        if (event.kind == Kind::output)
            collected.output += event.bytes;
        else if (event.kind == Kind::errorOutput)
            collected.errorOutput += event.bytes;
        else {
            collected.last = event.kind;
            return collected;
        }
    }
}

// Reads until `text` has appeared on standard output.
bool awaitOutput(ChildProcess& child, std::string_view text)
{
    std::string seen;
    while (seen.find(text) == std::string::npos) {
        auto event = child.next(patience());
        if (event.kind != Kind::output)
            return false;
        seen += event.bytes;
    }
    return true;
}

class PosixSpawnLauncherTest : public ::testing::Test
{
protected:
    std::unique_ptr<ChildProcess> shell(const std::string& script)
    {
        auto child = launcher.launch({"/bin/sh", {"-c", script}});
        EXPECT_TRUE(child.ok()) << child.error().message;
        return child ? std::move(*child) : nullptr;
    }

    PosixSpawnLauncher launcher;
};

TEST_F(PosixSpawnLauncherTest, inputReachesTheChildAndBothOutputsComeBackApart)
{
    auto child = shell("read line; echo \"out:$line\"; echo \"err:$line\" >&2; cat");
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->write("hello\n").ok());
    ASSERT_TRUE(child->write("rest").ok());
    child->closeInput();

    const auto collected = collect(*child);
    EXPECT_EQ(collected.last, Kind::exited);
    EXPECT_EQ(collected.output, "out:hello\nrest");
    EXPECT_EQ(collected.errorOutput, "err:hello\n");
    EXPECT_EQ(child->stop(350ms), (ProcessTermination{false, 0}));
}

TEST_F(PosixSpawnLauncherTest, everythingWrittenBeforeExitIsDeliveredBeforeTheExit)
{
    // Larger than one read, and the last piece without a line feed.
    auto child = shell("head -c 60000 /dev/zero | tr '\\0' x; printf 'tail without newline'; exit 3");
    ASSERT_TRUE(child);

    const auto collected = collect(*child);
    EXPECT_EQ(collected.last, Kind::exited);
    EXPECT_EQ(collected.output.size(), 60000u + 20u);
    EXPECT_TRUE(collected.output.ends_with("xxtail without newline"));
    EXPECT_EQ(child->stop(350ms), (ProcessTermination{false, 3}));
    EXPECT_EQ(child->stop(350ms), (ProcessTermination{false, 3})) << "a second stop answers the same";
}

TEST_F(PosixSpawnLauncherTest, theChildInheritsOnlyTheStandardDescriptorsAndDefaultSigpipe)
{
    // A descriptor of ours that is not close-on-exec must still stay behind.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    // `ls` lists the shell's descriptors from a process of its own.
    auto child = shell("ls /proc/$$/fd; grep SigIgn /proc/$$/status");
    ::close(leaked);
    ASSERT_TRUE(child);

    const auto collected = collect(*child);
    EXPECT_EQ(collected.last, Kind::exited);
    EXPECT_EQ(collected.output.rfind("0\n1\n2\nSigIgn:", 0), 0u) << collected.output;
    // SIGPIPE is ignored in this process; bit 13 of the child's ignored mask must be clear.
    const auto mask = collected.output.substr(collected.output.find("SigIgn:") + 7);
    const unsigned long long ignored = std::stoull(mask, nullptr, 16);
    EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0u) << mask;
}

TEST_F(PosixSpawnLauncherTest, theDeadlineEndsTheWaitAndStopTerminatesTheChild)
{
    auto child = shell("exec sleep 60");
    ASSERT_TRUE(child);

    EXPECT_EQ(child->next(std::chrono::steady_clock::now() + 100ms).kind, Kind::deadline);
    EXPECT_EQ(child->next(std::chrono::steady_clock::now() - 1s).kind, Kind::deadline);
    EXPECT_EQ(child->stop(5s), (ProcessTermination{true, SIGTERM}));
}

TEST_F(PosixSpawnLauncherTest, aChildThatIgnoresSigtermIsKilled)
{
    auto child = shell("trap '' TERM; echo ready; while :; do sleep 1; done");
    ASSERT_TRUE(child);
    ASSERT_TRUE(awaitOutput(*child, "ready\n"));

    EXPECT_EQ(child->stop(100ms), (ProcessTermination{true, SIGKILL}));
}

TEST_F(PosixSpawnLauncherTest, anEndlessFloodStillEndsAtTheDeadline)
{
    auto child = shell("exec yes");
    ASSERT_TRUE(child);
    // The deadline is timed from a running flood: on a busy machine the shell may take longer to start.
    ASSERT_TRUE(awaitOutput(*child, "y\n"));

    const auto collected = collect(*child, std::chrono::steady_clock::now() + 300ms);
    EXPECT_EQ(collected.last, Kind::deadline);
    EXPECT_FALSE(collected.output.empty());
    EXPECT_TRUE(child->stop(350ms).signaled);
}

// Reads the state letter of a process, or nothing when it is gone.
std::optional<char> processState(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return std::nullopt;
    const auto close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return std::nullopt;
    return text[close + 2];
}

TEST_F(PosixSpawnLauncherTest, anExitIsReportedWhileADescendantHoldsTheOutputOpenAndStopEndsTheDescendant)
{
    auto child = shell("sleep 60 & echo $!; exit 0");
    ASSERT_TRUE(child);

    const auto collected = collect(*child);
    ASSERT_EQ(collected.last, Kind::exited);
    const std::string descendant = collected.output.substr(0, collected.output.find('\n'));
    ASSERT_FALSE(descendant.empty());
    EXPECT_EQ(child->stop(350ms), (ProcessTermination{false, 0}));

    // Killed with the group: gone, or a zombie until whoever adopted it collects it.
    for (int attempt = 0; attempt < 500; ++attempt) {
        const auto state = processState(descendant);
        if (!state || *state == 'Z')
            return;
        std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "descendant " << descendant << " still runs";
}

TEST_F(PosixSpawnLauncherTest, writingToAChildThatExitedFailsWithEpipe)
{
    auto child = shell("exit 0");
    ASSERT_TRUE(child);
    ASSERT_EQ(collect(*child).last, Kind::exited);

    const auto written = child->write("late\n");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().domain, "posix");
    EXPECT_EQ(written.error().code, EPIPE);
}

TEST_F(PosixSpawnLauncherTest, executablesThatCannotStartAreNamedInTheError)
{
    testing::TempHome home;
    const auto plain = home.write("not-executable", "#!/bin/sh\nexit 0\n");
    const struct
    {
        std::string path;
        int code;
    } cases[] = {
        {(home.path() / "missing").string(), ENOENT},
        {plain.string(), EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto child = launcher.launch({c.path, {"app-server"}});
        ASSERT_FALSE(child.ok());
        EXPECT_EQ(child.error().domain, "posix");
        EXPECT_EQ(child.error().code, c.code);
        EXPECT_EQ(child.error().message.rfind("Could not start " + c.path + ": ", 0), 0u) << child.error().message;
    }
}

} // namespace
} // namespace tarnwick::platform
