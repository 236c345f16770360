#include "analytics/CursorActivityReader.h"

#include "DashboardFixtures.h"
#include "analytics/TarnwickFormat.h"
#include "fakes/TempHome.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::analytics {
namespace {

namespace fs = std::filesystem;
using analytics::testing::at;
using platform::Date;

const Date now = at("2026-08-11", 12);

std::int64_t milliseconds(Date date)
{
    return static_cast<std::int64_t>(date.since1970() * 1000);
}

const std::int64_t weekStart = milliseconds(now.adding(-7 * 86400));
const std::int64_t previousStart = milliseconds(now.adding(-14 * 86400));

std::string text(std::optional<std::string_view> value)
{
    return value ? "'" + std::string(*value) + "'" : "NULL";
}

std::string number(std::optional<std::int64_t> value)
{
    return value ? std::to_string(*value) : "NULL";
}

std::string aiRow(std::optional<std::string_view> requestId, std::optional<std::string_view> model,
                  std::int64_t createdAt)
{
    return "INSERT INTO ai_code_hashes (hash, source, requestId, model, createdAt) VALUES (hex(randomblob(8)), "
           "'composer', " +
           text(requestId) + ", " + text(model) + ", " + std::to_string(createdAt) + ")";
}

std::string commitRow(std::optional<std::int64_t> composer, std::optional<std::int64_t> tab,
                      std::optional<std::int64_t> human, std::int64_t scoredAt)
{
    return "INSERT INTO scored_commits (commitHash, branchName, composerLinesAdded, tabLinesAdded, humanLinesAdded, "
           "scoredAt) VALUES (hex(randomblob(8)), 'main', " +
           number(composer) + ", " + number(tab) + ", " + number(human) + ", " + std::to_string(scoredAt) + ")";
}

const std::string aiTable = "CREATE TABLE ai_code_hashes (hash TEXT PRIMARY KEY, source TEXT NOT NULL, fileExtension "
                            "TEXT, fileName TEXT, requestId TEXT, conversationId TEXT, timestamp INTEGER, createdAt "
                            "INTEGER NOT NULL, model TEXT)";
const std::string commitsTable = "CREATE TABLE scored_commits (commitHash TEXT NOT NULL, branchName TEXT NOT NULL, "
                                 "scoredAt INTEGER NOT NULL, linesAdded INTEGER, linesDeleted INTEGER, "
                                 "tabLinesAdded INTEGER, composerLinesAdded INTEGER, humanLinesAdded INTEGER, "
                                 "PRIMARY KEY (commitHash, branchName))";

// A database connection for building fixtures; every statement must succeed.
class Database
{
public:
    explicit Database(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const std::vector<std::string>& statements)
    {
        for (const std::string& sql : statements) {
            char* message = nullptr;
            if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
                ADD_FAILURE() << sql << ": " << (message ? message : "");
            sqlite3_free(message);
        }
    }

private:
    sqlite3* m_db = nullptr;
};

// Another process that writes to the database the way the editor does: it appends in
// write-ahead-log mode without checkpointing and either keeps its connection open until
// released or dies at once, leaving its log and index behind.
class Writer
{
public:
    enum class Then
    {
        staysOpen,
        dies,
    };

    Writer(const fs::path& path, std::vector<std::string> statements, Then then)
    {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            throw std::runtime_error("pipe failed");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            sqlite3* db = nullptr;
            bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
            statements.insert(statements.begin(), "PRAGMA wal_autocheckpoint=0");
            for (const std::string& sql : statements)
                ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            const char status = ok ? '0' : '1';
            (void)!::write(ready[1], &status, 1);
            if (then == Then::staysOpen) {
                char byte = 0;
                (void)!::read(release[0], &byte, 1);
            }
            ::_exit(0); // without closing: nothing is checkpointed
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char status = 0;
        if (::read(ready[0], &status, 1) != 1 || status != '0')
            ADD_FAILURE() << "the writer process failed";
        ::close(ready[0]);
        if (then == Then::dies)
            finish();
    }
    ~Writer() { finish(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

private:
    void finish()
    {
        if (m_release >= 0) {
            ::close(m_release);
            m_release = -1;
        }
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    int m_release = -1;
};

struct FileState
{
    std::string bytes;
    fs::file_time_type modified;
    bool operator==(const FileState&) const = default;
};

// Every file of a folder with its bytes and modification time.
std::map<std::string, FileState> folderState(const fs::path& folder)
{
    std::map<std::string, FileState> state;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        state[entry.path().filename()] = {std::string(std::istreambuf_iterator<char>(in), {}), entry.last_write_time()};
    }
    return state;
}

std::vector<std::string> names(const std::map<std::string, FileState>& state)
{
    std::vector<std::string> result;
    for (const auto& [name, file] : state)
        result.push_back(name);
    return result;
}

class CursorActivityReaderTest : public ::testing::Test
{
protected:
    CursorActivityReaderTest() { fs::create_directories(m_home.paths().supportDir); }

    fs::path source() const { return CursorActivityReader::sourcePath(m_home.paths()); }
    fs::path sourceFolder() const { return source().parent_path(); }
    fs::path supportDir() const { return m_home.paths().supportDir; }

    std::optional<CursorActivity> read() const { return CursorActivityReader::read(m_home.paths(), now); }

    void create(const std::vector<std::string>& rows, bool writeAheadLog = false,
                const std::vector<std::string>& tables = {aiTable, commitsTable}) const
    {
        Database db(source());
        if (writeAheadLog)
            db.exec({"PRAGMA journal_mode=WAL"});
        db.exec(tables);
        db.exec(rows);
    }

    void expectSupportFolderEmpty() const
    {
        EXPECT_TRUE(fs::is_empty(supportDir())) << names(folderState(supportDir())).size() << " files left";
    }

    tarnwick::testing::TempHome m_home;
};

TEST_F(CursorActivityReaderTest, summarisesTheWeekAndTheScoredCommits)
{
    const std::int64_t hour = 3600 * 1000;
    const std::int64_t nowMs = milliseconds(now);
    const std::int64_t firstCommit = milliseconds(at("2026-07-01", 10));
    const std::int64_t lastCommit = milliseconds(at("2026-08-10", 18)) + 500;
    create({
        aiRow("r1", "gpt-5.3-codex", nowMs - hour),
        aiRow("r1", "gpt-5.3-codex", nowMs - 2 * hour),
        aiRow("r2", "gpt-5.3-codex", nowMs - 24 * hour),
        aiRow("r3", "claude-x", nowMs - 48 * hour),
        aiRow(std::nullopt, "claude-x", nowMs - 72 * hour),
        aiRow("r8", "", weekStart), // exactly at the boundary: this week
        aiRow("r5", "gpt-4", weekStart - 1),
        aiRow("r6", "gpt-4", previousStart),
        aiRow("r9", std::nullopt, nowMs - 8 * 24 * hour),
        aiRow("r7", "gpt-4", previousStart - 1),
        commitRow(20, 10, 4, firstCommit),
        commitRow(std::nullopt, std::nullopt, 6, lastCommit),
        commitRow(0, 0, 0, milliseconds(at("2026-07-20"))),
    });
    const auto before = folderState(sourceFolder());

    const std::optional<CursorActivity> activity = read();
    const Date last = Date::fromSince1970(static_cast<double>(lastCommit) / 1000);
    const CursorActivity expected{
        4, 3, "GPT-5.3 Codex", 30, 10, TarnwickFormat::dateRange(at("2026-07-01", 10), last), last, now};
    EXPECT_EQ(activity, expected);
    EXPECT_EQ(activity->aiSharePercent(), 75);
    EXPECT_EQ(folderState(sourceFolder()), before);
    expectSupportFolderEmpty();
}

TEST_F(CursorActivityReaderTest, rowsStillInTheWriteAheadLogAreRead)
{
    for (const Writer::Then then : {Writer::Then::staysOpen, Writer::Then::dies}) {
        SCOPED_TRACE(then == Writer::Then::staysOpen ? "writer open" : "writer gone");
        fs::remove_all(sourceFolder());
        create({aiRow("old", "gpt-4", weekStart - 1000)}, true);
        Writer writer(source(),
                      {aiRow("new-1", "gpt-5", weekStart + 1000), aiRow("new-2", "gpt-5", weekStart + 2000),
                       commitRow(3, 0, 1, milliseconds(now) - 1000)},
                      then);
        ASSERT_TRUE(fs::exists(source().native() + "-wal"));
        const auto before = folderState(sourceFolder());

        const std::optional<CursorActivity> activity = read();
        ASSERT_TRUE(activity);
        EXPECT_EQ(activity->requestsThisWeek, 2);
        EXPECT_EQ(activity->requestsPreviousWeek, 1);
        EXPECT_EQ(activity->topModel, "GPT-5");
        EXPECT_EQ(activity->aiLinesAdded, 3);
        EXPECT_EQ(activity->aiSharePercent(), 75);
        EXPECT_EQ(folderState(sourceFolder()), before);
        expectSupportFolderEmpty();
    }
}

TEST_F(CursorActivityReaderTest, aClosedLogModeDatabaseGetsNoLogFiles)
{
    create({aiRow("r1", "gpt-5", weekStart + 1)}, true);
    ASSERT_FALSE(fs::exists(source().native() + "-wal"));
    const auto before = folderState(sourceFolder());

    const std::optional<CursorActivity> activity = read();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->requestsThisWeek, 1);
    EXPECT_EQ(folderState(sourceFolder()), before);
    expectSupportFolderEmpty();
}

TEST_F(CursorActivityReaderTest, smallDatabases)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> tables;
        std::vector<std::string> rows;
        std::optional<CursorActivity> expected;
    };
    const Case cases[] = {
        {"activity only in the previous week",
         {aiTable, commitsTable},
         {aiRow("r1", "gpt-5", weekStart - 1)},
         CursorActivity{0, 1, std::nullopt, 0, 0, std::nullopt, std::nullopt, now}},
        {"rows whose counts are all zero",
         {aiTable, commitsTable},
         {aiRow("r1", "gpt-5", previousStart - 1), aiRow(std::nullopt, "gpt-5", weekStart), commitRow(0, 0, 0, 1000)},
         std::nullopt},
        {"no scored commits",
         {aiTable, commitsTable},
         {aiRow("r1", "gpt-5", weekStart)},
         CursorActivity{1, 0, "GPT-5", 0, 0, std::nullopt, std::nullopt, now}},
        {"no scored-commits table",
         {aiTable},
         {aiRow("r1", "gpt-5", weekStart)},
         CursorActivity{1, 0, "GPT-5", 0, 0, std::nullopt, std::nullopt, now}},
        {"only scored commits",
         {commitsTable},
         {commitRow(1, 0, 2, 5000)},
         CursorActivity{0, 0, std::nullopt, 1, 2,
                        TarnwickFormat::dateRange(Date::fromSince1970(5), Date::fromSince1970(5)),
                        Date::fromSince1970(5), now}},
        {"another program's database",
         {"CREATE TABLE notes (body TEXT)"},
         {"INSERT INTO notes VALUES ('x')"},
         std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(sourceFolder());
        create(test.rows, false, test.tables);
        const std::optional<CursorActivity> activity = read();
        EXPECT_EQ(activity, test.expected);
        if (activity && activity->aiLinesAdded + activity->humanLinesAdded == 0) {
            EXPECT_EQ(activity->aiSharePercent(), std::nullopt);
        }
        expectSupportFolderEmpty();
    }
}

TEST_F(CursorActivityReaderTest, aMissingDatabaseCreatesNothing)
{
    EXPECT_EQ(read(), std::nullopt);
    expectSupportFolderEmpty();
    EXPECT_FALSE(fs::exists(sourceFolder()));

    // A folder at the database's path is no database either.
    fs::create_directories(source());
    EXPECT_EQ(read(), std::nullopt);
    expectSupportFolderEmpty();
}

TEST_F(CursorActivityReaderTest, garbageReadsAsAbsent)
{
    fs::create_directories(sourceFolder());
    std::ofstream(source(), std::ios::binary) << std::string(4096, '\x5A') << "not a database";
    const auto before = folderState(sourceFolder());

    EXPECT_EQ(read(), std::nullopt);
    EXPECT_EQ(folderState(sourceFolder()), before);
    expectSupportFolderEmpty();
}

TEST_F(CursorActivityReaderTest, withoutTheSupportFolderNothingIsCopied)
{
    create({aiRow("r1", "gpt-5", weekStart)});
    fs::remove_all(supportDir());
    EXPECT_EQ(read(), std::nullopt);
    EXPECT_FALSE(fs::exists(supportDir()));
}

TEST_F(CursorActivityReaderTest, aSnapshotLeftBehindIsReplaced)
{
    create({aiRow("r1", "gpt-5", weekStart)});
    const fs::path snapshot = CursorActivityReader::snapshotPath(m_home.paths());
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::ofstream(snapshot.native() + suffix) << "left over";

    const std::optional<CursorActivity> activity = read();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->requestsThisWeek, 1);
    expectSupportFolderEmpty();
}

TEST_F(CursorActivityReaderTest, aDatabaseLockedForWritingReadsAsAbsent)
{
    create({aiRow("r1", "gpt-5", weekStart)});
    const auto before = folderState(sourceFolder());
    {
        Writer writer(source(), {"PRAGMA journal_mode=DELETE", "BEGIN EXCLUSIVE", aiRow("r2", "gpt-5", weekStart)},
                      Writer::Then::staysOpen);
        EXPECT_EQ(read(), std::nullopt);
        expectSupportFolderEmpty();
    }
    EXPECT_EQ(folderState(sourceFolder()).at(source().filename()), before.at(source().filename()));
}

TEST(CursorActivity, aiSharePercent)
{
    struct Case
    {
        std::int64_t ai;
        std::int64_t human;
        std::optional<std::int64_t> percent;
    };
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {30, 10, 75}, {1, 2, 33},  {1, 1, 50},       {2, 1, 67},  {1, 7, 13},    {0, 0, std::nullopt},
        {0, 5, 0},    {5, 0, 100}, {most, most, 50}, {-5, 10, 0}, {10, -5, 100}, {-1, 1, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.ai) + " " + std::to_string(test.human));
        CursorActivity activity;
        activity.aiLinesAdded = test.ai;
        activity.humanLinesAdded = test.human;
        EXPECT_EQ(activity.aiSharePercent(), test.percent);
    }
}

} // namespace
} // namespace tarnwick::analytics
