// The trust policy for the codex executable on real files in a temporary tree: permissions of the
// file and of the folders above it, symbolic links, the candidate order and the verdict cache.
#include "limits/TrustedExecutable.h"

#include "fakes/TempHome.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tarnwick::limits {
namespace {

namespace fs = std::filesystem;

class TrustedExecutableTest : public ::testing::Test
{
protected:
    // An executable file below the temporary home; its folders are created 0755.
    fs::path executable(const fs::path& relative, mode_t mode = 0755)
    {
        const auto path = home.path() / relative;
        for (auto folder = path.parent_path(); folder != home.path(); folder = folder.parent_path())
            fs::create_directories(folder);
        for (auto folder = path.parent_path(); folder != home.path(); folder = folder.parent_path())
            ::chmod(folder.c_str(), 0755);
        home.write(relative, "#!/bin/sh\nexit 0\n");
        ::chmod(path.c_str(), mode);
        return path;
    }

    // Moves the file's modification time, as a replaced executable would have.
    static void touch(const fs::path& path, long seconds)
    {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    void SetUp() override
    {
        // The tree lives in the temporary home; the folders above it must pass themselves.
        ::chmod(home.path().c_str(), 0755);
        ASSERT_TRUE(TrustedExecutable::validatesOpenAIBundle(executable("probe/codex")))
            << "the temporary folder " << home.path() << " is not trusted here";
    }

    testing::TempHome home;
};

TEST_F(TrustedExecutableTest, fileAndFolderPermissions)
{
    const struct
    {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
        bool trusted;
    } cases[] = {
        {"plain", 0755, 0755, true},
        {"owner only", 0700, 0700, true},
        {"group-writable file", 0775, 0755, false},
        {"world-writable file", 0757, 0755, false},
        {"not executable", 0644, 0755, false},
        {"group-writable folder", 0755, 0775, false},
        {"world-writable folder", 0755, 0757, false},
        {"sticky world-writable folder", 0755, 01777, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = executable(fs::path(c.name) / "bin" / "codex", c.fileMode);
        ::chmod(path.parent_path().c_str(), c.folderMode);
        EXPECT_EQ(TrustedExecutable::validatesOpenAIBundle(path), c.trusted);
    }
}

TEST_F(TrustedExecutableTest, aWritableFolderHigherUpIsRejected)
{
    const auto path = executable("outer/middle/inner/codex");
    ::chmod((home.path() / "outer").c_str(), 0777);
    EXPECT_FALSE(TrustedExecutable::validatesOpenAIBundle(path));
}

TEST_F(TrustedExecutableTest, foldersNeverPass)
{
    fs::create_directories(home.path() / "Applications");
    EXPECT_FALSE(TrustedExecutable::validatesOpenAIBundle(home.path()));
    EXPECT_FALSE(TrustedExecutable::validatesOpenAIBundle(home.path() / "Applications"));
    EXPECT_FALSE(TrustedExecutable::validatesOpenAIBundle(home.path() / "missing"));
}

TEST_F(TrustedExecutableTest, linksAreJudgedByWhatTheyPointTo)
{
    const auto trusted = executable("real/codex");
    const auto exposed = executable("exposed/codex", 0757);
    fs::create_directories(home.path() / "bin");
    fs::create_symlink(trusted, home.path() / "bin" / "good");
    fs::create_symlink(exposed, home.path() / "bin" / "bad");
    // A link inside a writable folder could be swapped, but only the real path is ever started.
    fs::create_directories(home.path() / "open");
    ::chmod((home.path() / "open").c_str(), 0777);
    fs::create_symlink(trusted, home.path() / "open" / "codex");

    EXPECT_TRUE(TrustedExecutable::validatesOpenAIBundle(home.path() / "bin" / "good"));
    EXPECT_FALSE(TrustedExecutable::validatesOpenAIBundle(home.path() / "bin" / "bad"));
    EXPECT_EQ(TrustedExecutable::codexPath({home.path() / "open" / "codex"}), fs::canonical(trusted).string());
}

TEST_F(TrustedExecutableTest, candidatesInOrder)
{
    EXPECT_EQ(TrustedExecutable::candidatePaths("/home/ada", "/opt/bin::relative/bin:/usr/bin:"),
              (std::vector<fs::path>{"/usr/local/bin/codex", "/usr/bin/codex", "/home/ada/.local/bin/codex",
                                     "/opt/bin/codex", "/usr/bin/codex"}));
    EXPECT_EQ(TrustedExecutable::candidatePaths("/home/ada", "").size(), 3u);
}

TEST_F(TrustedExecutableTest, theFirstTrustedCandidateWins)
{
    const auto missing = home.path() / "none" / "codex";
    const auto notExecutable = executable("plain/codex", 0644);
    const auto rejected = executable("rejected/codex", 0777);
    const auto first = executable("first/codex");
    const auto second = executable("second/codex");

    EXPECT_EQ(TrustedExecutable::codexPath({missing, notExecutable, rejected, first, second}),
              fs::canonical(first).string());
    EXPECT_EQ(TrustedExecutable::codexPath({missing, notExecutable, rejected}), std::nullopt);
}

TEST_F(TrustedExecutableTest, verdictsAreCachedWhileTheFileStaysTheSame)
{
    const auto path = executable("cached/codex");
    ASSERT_EQ(TrustedExecutable::codexPath({path}), fs::canonical(path).string());

    // A folder change alone leaves the file as it was: the cached verdict stands.
    ::chmod(path.parent_path().c_str(), 0777);
    EXPECT_EQ(TrustedExecutable::codexPath({path}), fs::canonical(path).string());

    // A new modification time is a new file: checked again, and rejected.
    touch(path, 1'600'000'000);
    EXPECT_EQ(TrustedExecutable::codexPath({path}), std::nullopt);

    // A rejection is cached too, until the file changes again.
    ::chmod(path.parent_path().c_str(), 0755);
    EXPECT_EQ(TrustedExecutable::codexPath({path}), std::nullopt);
    touch(path, 1'600'000'100);
    EXPECT_EQ(TrustedExecutable::codexPath({path}), fs::canonical(path).string());
}

TEST_F(TrustedExecutableTest, aNonExecutableFileIsSkippedWithoutAVerdict)
{
    const auto path = executable("later/codex", 0644);
    EXPECT_EQ(TrustedExecutable::codexPath({path}), std::nullopt);
    // Made executable without any other change: judged now, not answered from a cache.
    ::chmod(path.c_str(), 0755);
    EXPECT_EQ(TrustedExecutable::codexPath({path}), fs::canonical(path).string());
}

} // namespace
} // namespace tarnwick::limits
