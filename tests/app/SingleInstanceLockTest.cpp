#include "app/SingleInstanceLock.h"
#include "fakes/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::app {
namespace {

using Outcome = SingleInstanceLock::Outcome;
using testing::fileMode;
using testing::TempHome;

// A child process that runs `hold` (which takes something and answers whether it did) and then
// waits until it is killed.
class Holder
{
public:
    explicit Holder(const std::function<bool()>& hold)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            const char answer = hold() ? 'y' : 'n';
            (void)::write(ready[1], &answer, 1);
            ::pause();
            ::_exit(0);
        }
        char answer = 0;
        held = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~Holder() { end(); }
    void end()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    bool held = false;

private:
    pid_t m_pid = -1;
};

bool holdLock(const std::filesystem::path& support)
{
    static std::optional<SingleInstanceLock> lock;
    lock.emplace(support);
    const auto outcome = lock->acquire();
    return outcome && *outcome == Outcome::held;
}

TEST(SingleInstanceLock, createsTheSupportFolderPrivatelyAndHoldsTheLockOnce)
{
    TempHome home;
    const auto support = home.paths().supportDir;
    SingleInstanceLock lock(support);
    EXPECT_EQ(lock.acquire().value(), Outcome::held);
    EXPECT_EQ(lock.acquire().value(), Outcome::held);
    EXPECT_GE(lock.handOverSocket(), 0);
    EXPECT_EQ(fileMode(support), 0700u);
    EXPECT_EQ(fileMode(support / "production.lock"), 0600u);

    SingleInstanceLock second(support);
    EXPECT_EQ(second.acquire().value(), Outcome::heldElsewhere);
    EXPECT_FALSE(second.isHeld());
    EXPECT_EQ(second.handOverSocket(), -1);
}

TEST(SingleInstanceLock, existingFolderKeepsItsModeAndALeftoverFileBlocksNothing)
{
    TempHome home;
    const auto support = home.path() / "support";
    std::filesystem::create_directory(support);
    ::chmod(support.c_str(), 0755);
    home.write("support/production.lock", "");
    SingleInstanceLock lock(support);
    EXPECT_EQ(lock.acquire().value(), Outcome::held);
    EXPECT_EQ(fileMode(support), 0755u);
}

// Only another holder means another instance; every other failure is an error naming the place.
TEST(SingleInstanceLock, onlyAnotherHolderMeansAnotherInstance)
{
    const bool root = ::geteuid() == 0;
    struct Case
    {
        const char* name;
        // Prepares the home; gives the support folder to lock.
        std::function<std::filesystem::path(const TempHome&, std::optional<Holder>&)> prepare;
        std::optional<Outcome> expected; // absent: an error naming `where`
        const char* where;
        bool needsNonRoot = false; // root reads any folder
    };
    const Case cases[] = {
        {"held by another process",
         [](const TempHome& home, std::optional<Holder>& holder) {
             holder.emplace([&] { return holdLock(home.path() / "support"); });
             return home.path() / "support";
         },
         Outcome::heldElsewhere, nullptr},
        {"folder deleted while another process holds it",
         [](const TempHome& home, std::optional<Holder>& holder) {
             holder.emplace([&] { return holdLock(home.path() / "support"); });
             std::filesystem::remove_all(home.path() / "support");
             return home.path() / "support";
         },
         Outcome::heldElsewhere, nullptr},
        {"lock file held by a process without the socket",
         [](const TempHome& home, std::optional<Holder>& holder) {
             home.write("support/production.lock", "");
             holder.emplace([&] {
                 const int fd = ::open((home.path() / "support/production.lock").c_str(), O_RDWR);
                 return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
             });
             return home.path() / "support";
         },
         Outcome::heldElsewhere, nullptr},
        {"folder that cannot be made",
         [](const TempHome& home, std::optional<Holder>&) {
             home.write("file", "");
             return home.path() / "file" / "support";
         },
         std::nullopt, "file"},
        {"lock that cannot be opened",
         [root](const TempHome& home, std::optional<Holder>&) {
             // Mode 000 does not stop root: a folder in the file's place does.
             if (root)
                 std::filesystem::create_directories(home.path() / "support/production.lock");
             else
                 ::chmod(home.write("support/production.lock", "").c_str(), 0);
             return home.path() / "support";
         },
         std::nullopt, "support/production.lock"},
        {"folder that cannot be read",
         [](const TempHome& home, std::optional<Holder>&) {
             std::filesystem::create_directories(home.path() / "support");
             ::chmod((home.path() / "support").c_str(), 0);
             return home.path() / "support";
         },
         std::nullopt, "support", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && root)
            continue;
        const TempHome home;
        std::optional<Holder> holder;
        const auto support = c.prepare(home, holder);
        if (holder)
            ASSERT_TRUE(holder->held);
        SingleInstanceLock lock(support);
        const auto outcome = lock.acquire();
        if (c.expected) {
            ASSERT_TRUE(outcome.ok()) << outcome.error().message;
            EXPECT_EQ(*outcome, *c.expected);
        } else {
            ASSERT_FALSE(outcome.ok());
            EXPECT_NE(outcome.error().message.find((home.path() / c.where).string()), std::string::npos)
                << outcome.error().message;
            EXPECT_EQ(lock.handOverSocket(), -1);
            // Nothing is left holding the lock: a working folder can be locked at once.
            SingleInstanceLock other(home.path() / "elsewhere");
            EXPECT_EQ(other.acquire().value(), Outcome::held);
        }
        ::chmod((home.path() / "support").c_str(), 0700);
        ::chmod((home.path() / "support/production.lock").c_str(), 0600);
    }
}

TEST(SingleInstanceLock, anotherProcessHoldsItUntilItEnds)
{
    TempHome home;
    const auto support = home.paths().supportDir;
    Holder holder([&] { return holdLock(support); });
    ASSERT_TRUE(holder.held);
    SingleInstanceLock lock(support);
    EXPECT_EQ(lock.acquire().value(), Outcome::heldElsewhere);
    holder.end();
    EXPECT_EQ(lock.acquire().value(), Outcome::held);
}

} // namespace
} // namespace tarnwick::app
