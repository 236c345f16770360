#include "analytics/BoundedLineScanner.h"

#include "fakes/TempHome.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tarnwick::analytics {
namespace {

constexpr std::size_t chunk = BoundedLineScanner::chunkSize;
constexpr std::size_t cap = BoundedLineScanner::maxLineLength;

struct ScanResult
{
    platform::Result<std::uint64_t> offset;
    std::vector<std::string> lines;
};

ScanResult scanFile(const std::filesystem::path& path, std::uint64_t startOffset)
{
    std::vector<std::string> lines;
    auto offset = BoundedLineScanner::scan(path, startOffset, [&](std::string_view line) { lines.emplace_back(line); });
    return {std::move(offset), std::move(lines)};
}

// What the reader must hand over: every line-feed-terminated line after `start`, cut to the cap,
// and the offset after the last line feed.
ScanResult expectedScan(const std::string& bytes, std::size_t start)
{
    std::vector<std::string> lines;
    std::size_t at = start;
    std::size_t resume = start;
    while (at < bytes.size()) {
        const std::size_t lineFeed = bytes.find('\n', at);
        if (lineFeed == std::string::npos)
            break;
        lines.push_back(bytes.substr(at, std::min(lineFeed - at, cap)));
        at = resume = lineFeed + 1;
    }
    return {static_cast<std::uint64_t>(resume), std::move(lines)};
}

void expectSameScan(const ScanResult& actual, const ScanResult& expected)
{
    ASSERT_TRUE(actual.offset.ok()) << actual.offset.error().message;
    EXPECT_EQ(*actual.offset, *expected.offset);
    ASSERT_EQ(actual.lines.size(), expected.lines.size());
    for (std::size_t i = 0; i < expected.lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        // Compare sizes first so that a mismatch of megabytes does not flood the output.
        ASSERT_EQ(actual.lines[i].size(), expected.lines[i].size());
        ASSERT_TRUE(actual.lines[i] == expected.lines[i]);
    }
}

class BoundedLineScannerTest : public ::testing::Test
{
protected:
    std::filesystem::path write(const std::string& bytes) const { return m_home.write("log.jsonl", bytes); }
    void append(const std::filesystem::path& path, const std::string& bytes) const
    {
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    }
    const testing::TempHome& home() const { return m_home; }

private:
    testing::TempHome m_home;
};

TEST_F(BoundedLineScannerTest, SmallFiles)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::uint64_t start;
        std::vector<std::string> lines;
        std::uint64_t offset;
    };
    const Case cases[] = {
        {"last line without line feed is left", "a\nb", 0, {"a"}, 2},
        {"empty file", "", 0, {}, 0},
        {"no line feed at all", "{\"type\":", 0, {}, 0},
        {"consecutive line feeds give empty lines", "a\n\n\nb\n", 0, {"a", "", "", "b"}, 6},
        {"carriage returns stay", "a\r\nb\r\n\r\n", 0, {"a\r", "b\r", "\r"}, 8},
        {"resumes at a line start", "abc\ndef\nghi", 4, {"def"}, 8},
        {"resumes in the middle of a line", "abc\ndef\n", 1, {"bc", "def"}, 8},
        {"start at the end", "abc\n", 4, {}, 4},
        {"start past the end", "abc\n", 10, {}, 10},
        {"nul bytes and invalid UTF-8 are plain bytes",
         std::string("\0\xff\xfe\n\xc3\x28\n", 7),
         0,
         {std::string("\0\xff\xfe", 3), "\xc3\x28"},
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanResult result = scanFile(write(c.bytes), c.start);
        ASSERT_TRUE(result.offset.ok()) << result.offset.error().message;
        EXPECT_EQ(*result.offset, c.offset);
        EXPECT_EQ(result.lines, c.lines);
    }
}

TEST_F(BoundedLineScannerTest, IncompleteLastLineIsReadOnceComplete)
{
    const auto path = write("a\nb");
    const ScanResult first = scanFile(path, 0);
    ASSERT_TRUE(first.offset.ok());
    EXPECT_EQ(first.lines, std::vector<std::string>{"a"});
    EXPECT_EQ(*first.offset, 2u);

    // Nothing complete yet: the same offset comes back.
    const ScanResult again = scanFile(path, *first.offset);
    ASSERT_TRUE(again.offset.ok());
    EXPECT_TRUE(again.lines.empty());
    EXPECT_EQ(*again.offset, 2u);

    append(path, "c\n");
    const ScanResult second = scanFile(path, *again.offset);
    ASSERT_TRUE(second.offset.ok());
    EXPECT_EQ(second.lines, std::vector<std::string>{"bc"});
    EXPECT_EQ(*second.offset, 5u);
}

TEST_F(BoundedLineScannerTest, LinesAtAndAcrossChunkBorders)
{
    struct Case
    {
        const char* name;
        std::vector<std::size_t> lineLengths; // each followed by a line feed
        std::string tail;                     // bytes after the last line feed
    };
    const Case cases[] = {
        {"line feed is the last byte of a chunk", {chunk - 1, 10}, ""},
        {"line feed is the first byte of a chunk", {chunk, 10}, ""},
        {"line crosses one border", {chunk - 10, 20, 5}, ""},
        {"line spans a whole chunk and parts of two more", {100, 2 * chunk, 7}, ""},
        {"incomplete tail crosses a border", {chunk - 3}, std::string(10, 't')},
        {"empty line right after a border", {chunk - 1, 0, 3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        char fill = 'a';
        for (const std::size_t length : c.lineLengths) {
            bytes.append(length, fill++);
            bytes.push_back('\n');
        }
        bytes += c.tail;
        expectSameScan(scanFile(write(bytes), 0), expectedScan(bytes, 0));
    }
}

TEST_F(BoundedLineScannerTest, OverlongLinesKeepTheirFirstFourMebibytes)
{
    struct Case
    {
        const char* name;
        std::size_t length;
    };
    const Case cases[] = {
        {"exactly the cap is kept whole", cap},
        {"one byte over is cut", cap + 1},
        {"five mebibytes", 5 << 20},
        {"ten megabytes", 10'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        bytes.reserve(c.length + 32);
        for (std::size_t i = 0; i < c.length; ++i)
            bytes.push_back(static_cast<char>('a' + i % 23)); // a pattern that shows a misplaced cut
        bytes += "\n{\"next\":1}\n";
        const ScanResult result = scanFile(write(bytes), 0);
        ASSERT_TRUE(result.offset.ok());
        EXPECT_EQ(*result.offset, c.length + 12);
        ASSERT_EQ(result.lines.size(), 2u);
        ASSERT_EQ(result.lines[0].size(), std::min(c.length, cap));
        EXPECT_TRUE(result.lines[0] == std::string_view(bytes).substr(0, std::min(c.length, cap)));
        EXPECT_EQ(result.lines[1], "{\"next\":1}");
    }
}

TEST_F(BoundedLineScannerTest, TenMebibytesWithoutLineFeedHandOverNothing)
{
    const std::string bytes = "{\"a\":1}\n" + std::string(10 << 20, 'x');
    const auto path = write(bytes);
    for (const std::uint64_t start : {std::uint64_t{0}, std::uint64_t{8}, std::uint64_t{5000}}) {
        SCOPED_TRACE(start);
        expectSameScan(scanFile(path, start), expectedScan(bytes, start));
    }
    EXPECT_EQ(*scanFile(path, 8).offset, 8u);
}

TEST_F(BoundedLineScannerTest, RandomBinaryContentMatchesAPlainSplit)
{
    std::mt19937 random(20250115);
    std::string bytes;
    while (bytes.size() < 3 * chunk + 12345) {
        // Mostly short lines, some of hundreds of kilobytes, now and then longer than a chunk.
        const std::uint32_t pick = random() % 100;
        const std::size_t length = pick < 80   ? random() % 300
                                   : pick < 97 ? random() % 300'000
                                               : chunk + random() % chunk;
        for (std::size_t i = 0; i < length; ++i) {
            char byte = static_cast<char>(random() % 256);
            bytes.push_back(byte == '\n' ? '\r' : byte);
        }
        bytes.push_back('\n');
    }
    bytes += "partial";
    const auto path = write(bytes);
    for (const std::size_t start : {std::size_t{0}, std::size_t{1}, chunk - 1, chunk + 777, bytes.size() - 3}) {
        SCOPED_TRACE(start);
        expectSameScan(scanFile(path, start), expectedScan(bytes, start));
    }
}

TEST_F(BoundedLineScannerTest, FilesThatCannotBeRead)
{
    const auto fifo = home().path() / "pipe.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(home().path() / "folder.jsonl");

    struct Case
    {
        const char* name;
        std::filesystem::path path;
        int code;
    };
    const Case cases[] = {
        {"missing file", home().path() / "missing.jsonl", ENOENT},
        {"a FIFO is refused without waiting for a writer", fifo, EINVAL},
        {"a folder", home().path() / "folder.jsonl", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool called = false;
        const auto result = BoundedLineScanner::scan(c.path, 0, [&](std::string_view) { called = true; });
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, "posix");
        EXPECT_EQ(result.error().code, c.code);
        EXPECT_NE(result.error().message.find(c.path.filename().string()), std::string::npos);
        EXPECT_FALSE(called);
    }
}

TEST_F(BoundedLineScannerTest, FileThatChangesAfterEnumeration)
{
    // Listed at 24 bytes, then cut to 6 before it is read from the stored offset.
    const auto path = write("{\"a\":1}\n{\"b\":2}\n{\"c\":3}\n");
    std::filesystem::resize_file(path, 6);
    const ScanResult shrunk = scanFile(path, 16);
    ASSERT_TRUE(shrunk.offset.ok());
    EXPECT_TRUE(shrunk.lines.empty());
    EXPECT_EQ(*shrunk.offset, 16u);

    std::filesystem::remove(path);
    const ScanResult vanished = scanFile(path, 0);
    ASSERT_FALSE(vanished.offset.ok());
    EXPECT_EQ(vanished.offset.error().code, ENOENT);
}

} // namespace
} // namespace tarnwick::analytics
