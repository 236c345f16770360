#include "platform/files/FileIO.h"

#include "fakes/TempHome.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

using testing::fileMode;
using testing::TempHome;

TEST(FileIO, atomicWriteReplacesContentsWithModeAndLeavesNoTemporary)
{
    for (const Durability durability : {Durability::synced, Durability::unsynced}) {
        SCOPED_TRACE(durability == Durability::synced ? "synced" : "unsynced");
        TempHome home;
        const auto path = home.write("data.json", "old contents that are longer");
        ASSERT_TRUE(writeFileAtomically(path, "new", 0640, durability).ok());
        EXPECT_EQ(home.read("data.json"), "new");
        EXPECT_EQ(fileMode(path), 0640u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 1);
    }
}

TEST(FileIO, atomicWriteCreatesNoFolder)
{
    TempHome home;
    const auto result = writeFileAtomically(home.path() / "missing" / "file", "x");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "missing"));
}

TEST(FileIO, atomicWriteJoinsItsPieces)
{
    TempHome home;
    const auto path = home.write("data.json", "old");
    ASSERT_TRUE(writeFileAtomically(path, {"{\"a\":", "", "12", "}"}).ok());
    EXPECT_EQ(home.read("data.json"), "{\"a\":12}");
}

// The bytes of a file through either reader.
Result<std::string> readThrough(bool mapped, const std::filesystem::path& path, std::uint64_t maxBytes)
{
    if (!mapped)
        return readBoundedFile(path, maxBytes);
    auto file = MappedFile::open(path, maxBytes);
    if (!file)
        return file.error();
    return std::string(file->bytes());
}

TEST(FileIO, boundedReadsAcceptUpToTheCapAndRefuseMore)
{
    for (const bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "mapped" : "read");
        TempHome home;
        const auto path = home.write("f", "12345");
        EXPECT_EQ(readThrough(mapped, path, 5).value(), "12345");
        const auto over = readThrough(mapped, path, 4);
        ASSERT_FALSE(over.ok());
        EXPECT_EQ(over.error().code, EFBIG);
        EXPECT_EQ(readThrough(mapped, home.write("empty", ""), 0).value(), "");
    }
}

TEST(FileIO, aMappedFileKeepsItsBytesWhenTheFileIsReplaced)
{
    TempHome home;
    const auto path = home.write("report.json", "first");
    auto mapped = MappedFile::open(path, 100);
    ASSERT_TRUE(mapped.ok());
    ASSERT_TRUE(writeFileAtomically(path, "second, longer").ok());
    EXPECT_EQ(mapped->bytes(), "first");
    MappedFile moved = std::move(*mapped);
    EXPECT_EQ(moved.bytes(), "first");
    EXPECT_EQ(mapped->bytes(), "");
}

TEST(FileIO, boundedReadsRefuseWhatIsNotARegularFile)
{
    TempHome home;
    const auto fifo = home.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO without a writer would block a plain open; this one must return at once.
    struct Case
    {
        std::filesystem::path path;
        long code;
    } cases[] = {{fifo, EINVAL}, {home.path(), EINVAL}, {home.path() / "absent", ENOENT}};
    for (const auto& c : cases) {
        for (const bool mapped : {false, true}) {
            SCOPED_TRACE(c.path.string() + (mapped ? " mapped" : " read"));
            const auto result = readThrough(mapped, c.path, 1024);
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().code, c.code);
        }
    }
}

TEST(FileIO, createDirectoriesSetsModeOnlyOnNewFolders)
{
    TempHome home;
    const auto existing = home.path() / "a";
    std::filesystem::create_directory(existing);
    ::chmod(existing.c_str(), 0755);
    const auto old = ::umask(0077 ^ 0777); // a umask that would strip everything
    const auto result = createDirectories(existing / "b" / "c", 0700);
    ::umask(old);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(fileMode(existing), 0755u);
    EXPECT_EQ(fileMode(existing / "b"), 0700u);
    EXPECT_EQ(fileMode(existing / "b" / "c"), 0700u);
    EXPECT_TRUE(createDirectories(existing / "b").ok());

    home.write("file", "x");
    EXPECT_EQ(createDirectories(home.path() / "file" / "sub").error().code, ENOTDIR);
}

} // namespace
} // namespace tarnwick::platform
