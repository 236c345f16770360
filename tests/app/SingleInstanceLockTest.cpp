#include "app/SingleInstanceLock.h"
#include "fakes/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// Points XDG_RUNTIME_DIR at a private folder inside `home` while alive, or clears it (no runtime
// folder: the abstract socket).
class RuntimeFolder
{
public:
    RuntimeFolder(const TempHome& home, bool present)
    {
        if (const char* was = std::getenv("XDG_RUNTIME_DIR"))
            m_was = was;
        if (present) {
            const auto folder = home.path() / "run";
            std::filesystem::create_directories(folder);
            ::chmod(folder.c_str(), 0700);
            ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }
    ~RuntimeFolder()
    {
        if (m_was)
            ::setenv("XDG_RUNTIME_DIR", m_was->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

private:
    std::optional<std::string> m_was;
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
    for (const bool runtime : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (runtime ? ", socket in the runtime folder" : ", abstract socket"));
        if (c.needsNonRoot && root)
            continue;
        const TempHome home;
        const RuntimeFolder runtimeFolder(home, runtime);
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

// In the runtime folder the socket is a file only this user can make; one left by a run that was
// killed is replaced.
TEST(SingleInstanceLock, theHandOverSocketIsAPrivateFileInTheRuntimeFolder)
{
    TempHome home;
    const RuntimeFolder runtime(home, true);
    const auto support = home.paths().supportDir;
    const auto where = SingleInstanceLock::handOverAddress(support);
    ASSERT_FALSE(where.file.empty());
    EXPECT_EQ(where.file.parent_path(), home.path() / "run/tarnwick");
    {
        // What a killed run leaves: a bound socket file that nobody listens on.
        std::filesystem::create_directories(where.file.parent_path());
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&where.address), where.length), 0);
        ::close(stale);
    }
    SingleInstanceLock lock(support);
    EXPECT_EQ(lock.acquire().value(), Outcome::held);
    EXPECT_TRUE(std::filesystem::is_socket(where.file));
    const auto connection = SingleInstanceLock::connectToHolder(support);
    ASSERT_TRUE(connection.ok()) << connection.error().message;
    EXPECT_EQ(SingleInstanceLock::peerUid(connection->get()), static_cast<long>(::getuid()));
}

// Another user who binds the abstract name first cannot keep the program from starting: with a
// runtime folder the name is not used, and without one the lock file alone keeps instances apart.
TEST(SingleInstanceLock, anotherUserOnTheAbstractNameDoesNotStopTheStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    for (const bool runtime : {false, true}) {
        SCOPED_TRACE(runtime ? "socket in the runtime folder" : "abstract socket");
        TempHome home;
        const auto support = home.paths().supportDir;
        std::optional<Holder> squatter;
        {
            const RuntimeFolder none(home, false);
            const auto abstract = SingleInstanceLock::handOverAddress(support);
            squatter.emplace([&] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    return false;
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                return ::bind(fd, reinterpret_cast<const sockaddr*>(&abstract.address), abstract.length) == 0 &&
                       ::listen(fd, 8) == 0;
            });
        }
        ASSERT_TRUE(squatter->held);
        const RuntimeFolder runtimeFolder(home, runtime);
        SingleInstanceLock lock(support);
        EXPECT_EQ(lock.acquire().value(), Outcome::held);
        EXPECT_EQ(lock.handOverSocket() >= 0, runtime);
        SingleInstanceLock second(support);
        EXPECT_EQ(second.acquire().value(), Outcome::heldElsewhere);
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
