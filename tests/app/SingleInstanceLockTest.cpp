#include "app/SingleInstanceLock.h"
#include "fakes/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::app {
namespace {

using testing::fileMode;
using testing::TempHome;

TEST(SingleInstanceLock, createsTheSupportFolderPrivatelyAndHoldsTheLockOnce)
{
    TempHome home;
    const auto support = home.paths().supportDir;
    SingleInstanceLock lock(support);
    EXPECT_TRUE(lock.acquire());
    EXPECT_TRUE(lock.acquire());
    EXPECT_EQ(fileMode(support), 0700u);
    EXPECT_EQ(fileMode(support / "production.lock"), 0600u);

    SingleInstanceLock second(support);
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.isHeld());
}

TEST(SingleInstanceLock, existingFolderKeepsItsModeAndALeftoverFileBlocksNothing)
{
    TempHome home;
    const auto support = home.path() / "support";
    std::filesystem::create_directory(support);
    ::chmod(support.c_str(), 0755);
    home.write("support/production.lock", "");
    SingleInstanceLock lock(support);
    EXPECT_TRUE(lock.acquire());
    EXPECT_EQ(fileMode(support), 0755u);
}

TEST(SingleInstanceLock, anotherProcessHoldsItUntilItEnds)
{
    TempHome home;
    const auto support = home.paths().supportDir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstanceLock lock(support);
        const char answer = lock.acquire() ? 'y' : 'n';
        (void)::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');

    SingleInstanceLock lock(support);
    EXPECT_FALSE(lock.acquire());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(lock.acquire());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(SingleInstanceLock, anUncreatableFolderIsAFailure)
{
    TempHome home;
    home.write("file", "");
    SingleInstanceLock lock(home.path() / "file" / "support");
    EXPECT_FALSE(lock.acquire());
}

} // namespace
} // namespace tarnwick::app
