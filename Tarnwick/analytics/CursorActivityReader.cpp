#include "analytics/CursorActivityReader.h"

#include "analytics/SqliteReadOnlyVfs.h"
#include "analytics/TarnwickFormat.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <system_error>

namespace tarnwick::analytics {
namespace {

namespace fs = std::filesystem;
using platform::Date;

// How long a read waits for the editor's lock before it reports the database as busy.
constexpr int busyTimeoutMs = 200;
constexpr double weekSeconds = 604800;

struct ConnectionCloser
{
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Reads share the one snapshot path, so reads of this process take turns.
std::mutex& readMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The snapshot and the files SQLite may have left beside it.
void removeSnapshot(const fs::path& snapshot)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        fs::remove(fs::path(snapshot.native() + suffix), ignored);
    }
}

class SnapshotRemover
{
public:
    explicit SnapshotRemover(fs::path snapshot) : m_snapshot(std::move(snapshot)) {}
    ~SnapshotRemover() { removeSnapshot(m_snapshot); }
    SnapshotRemover(const SnapshotRemover&) = delete;
    SnapshotRemover& operator=(const SnapshotRemover&) = delete;

private:
    fs::path m_snapshot;
};

// A "file:" URI for a path: everything but unreserved characters and "/" is percent-encoded.
std::string fileUri(const fs::path& path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path.native()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
                           byte == '/';
        if (plain) {
            uri.push_back(c);
        } else {
            uri.push_back('%');
            uri.push_back(hex[byte >> 4]);
            uri.push_back(hex[byte & 0xF]);
        }
    }
    return uri;
}

enum class Backup
{
    copied,
    busy,        // the editor holds a lock: the file may be mid-write, so nothing is copied
    unavailable, // SQLite could not read it under the read-only rules, or the snapshot could not be made
};

// SQLite's online backup of the source into the snapshot: one read transaction, so the copy is
// consistent and holds the rows still in the source's write-ahead log.
Backup backUp(const fs::path& source, const fs::path& snapshot)
{
    const char* vfs = SqliteReadOnlyVfs::name();
    if (vfs == nullptr)
        return Backup::unavailable;
    sqlite3* opened = nullptr;
    const std::string uri = fileUri(source) + "?mode=ro&readonly_shm=1";
    const int sourceResult = sqlite3_open_v2(uri.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
    const Connection from(opened);
    if (sourceResult != SQLITE_OK)
        return Backup::unavailable;
    sqlite3_db_config(from.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(from.get(), busyTimeoutMs);

    opened = nullptr;
    const int snapshotResult =
        sqlite3_open_v2(snapshot.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const Connection to(opened);
    if (snapshotResult != SQLITE_OK)
        return Backup::unavailable;

    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (backup == nullptr)
        return Backup::unavailable;
    const int stepResult = sqlite3_backup_step(backup, -1);
    const int finishResult = sqlite3_backup_finish(backup);
    if (stepResult == SQLITE_DONE && finishResult == SQLITE_OK) {
        // The copy carries the source's journal mode; a rollback journal lets the read-only
        // query below run without creating index files.
        sqlite3_exec(to.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        return Backup::copied;
    }
    const int primary = stepResult & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Backup::busy : Backup::unavailable;
}

// The first column of the first row; NULL reads as 0. None when the statement does not prepare
// (a missing table or column) or gives no row.
std::optional<std::int64_t> scalarInt(sqlite3* connection, const std::string& sql)
{
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return std::nullopt;
    }
    const Statement statement(prepared);
    if (statement == nullptr || sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

std::optional<std::string> scalarText(sqlite3* connection, const std::string& sql)
{
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return std::nullopt;
    }
    const Statement statement(prepared);
    if (statement == nullptr || sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    if (text == nullptr)
        return std::nullopt;
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0)));
}

// Whole milliseconds since 1970, truncated toward zero; none outside the 64-bit range.
std::optional<std::int64_t> millisecondsSince1970(Date date)
{
    const double milliseconds = std::trunc(date.since1970() * 1000);
    if (!(milliseconds > -9.2e18 && milliseconds < 9.2e18))
        return std::nullopt;
    return static_cast<std::int64_t>(milliseconds);
}

} // namespace

fs::path CursorActivityReader::sourcePath(const platform::Paths& paths)
{
    return paths.home / ".cursor" / "ai-tracking" / "ai-code-tracking.db";
}

fs::path CursorActivityReader::snapshotPath(const platform::Paths& paths)
{
    return paths.supportDir / "cursor-tracking-snapshot.db";
}

std::optional<CursorActivity> CursorActivityReader::read(const platform::Paths& paths, Date now)
{
    const std::optional<std::int64_t> weekStart = millisecondsSince1970(now.adding(-weekSeconds));
    const std::optional<std::int64_t> previousStart = millisecondsSince1970(now.adding(-2 * weekSeconds));
    if (!weekStart || !previousStart)
        return std::nullopt;

    const fs::path source = sourcePath(paths);
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return std::nullopt;

    const std::lock_guard lock(readMutex());
    const fs::path snapshot = snapshotPath(paths);
    removeSnapshot(snapshot); // left behind by an interrupted read
    const SnapshotRemover remover(snapshot);

    switch (backUp(source, snapshot)) {
    case Backup::copied:
        break;
    case Backup::busy:
        return std::nullopt;
    case Backup::unavailable:
        // A database SQLite will not read under the read-only rules (a log without its index, a
        // clean log-mode database whose log would have to be created) is copied as a file.
        removeSnapshot(snapshot);
        if (!fs::copy_file(source, snapshot, fs::copy_options::overwrite_existing, error))
            return std::nullopt;
        break;
    }

    sqlite3* opened = nullptr;
    const int openResult = sqlite3_open_v2(snapshot.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const Connection connection(opened);
    if (openResult != SQLITE_OK || connection == nullptr)
        return std::nullopt;
    sqlite3* db = connection.get();

    const std::string week = std::to_string(*weekStart);
    const std::string previous = std::to_string(*previousStart);
    CursorActivity activity;
    activity.requestsThisWeek =
        scalarInt(db, "SELECT COUNT(DISTINCT requestId) FROM ai_code_hashes WHERE createdAt >= " + week +
                          " AND requestId IS NOT NULL")
            .value_or(0);
    activity.requestsPreviousWeek =
        scalarInt(db, "SELECT COUNT(DISTINCT requestId) FROM ai_code_hashes WHERE createdAt >= " + previous +
                          " AND createdAt < " + week + " AND requestId IS NOT NULL")
            .value_or(0);
    const std::optional<std::string> topModel =
        scalarText(db, "SELECT model FROM ai_code_hashes WHERE createdAt >= " + week +
                           " AND model IS NOT NULL AND model != '' GROUP BY model ORDER BY COUNT(*) DESC LIMIT 1");
    activity.aiLinesAdded =
        scalarInt(db, "SELECT COALESCE(SUM(COALESCE(composerLinesAdded,0) + COALESCE(tabLinesAdded,0)),0) FROM "
                      "scored_commits")
            .value_or(0);
    activity.humanLinesAdded =
        scalarInt(db, "SELECT COALESCE(SUM(COALESCE(humanLinesAdded,0)),0) FROM scored_commits").value_or(0);
    const std::optional<std::int64_t> first = scalarInt(db, "SELECT MIN(scoredAt) FROM scored_commits");
    const std::optional<std::int64_t> last =
        first ? scalarInt(db, "SELECT MAX(scoredAt) FROM scored_commits") : std::nullopt;

    if (first && last && *last >= 1) {
        const Date lastDate = Date::fromSince1970(static_cast<double>(*last) / 1000);
        activity.lastActivity = lastDate;
        activity.authorshipPeriod =
            TarnwickFormat::dateRange(Date::fromSince1970(static_cast<double>(*first) / 1000), lastDate);
    }
    if (activity.requestsThisWeek <= 0 && activity.requestsPreviousWeek <= 0 && activity.aiLinesAdded <= 0 &&
        activity.humanLinesAdded <= 0)
        return std::nullopt;
    if (topModel && !topModel->empty())
        activity.topModel = TarnwickFormat::modelDisplayName(*topModel);
    activity.updatedAt = now;
    return activity;
}

} // namespace tarnwick::analytics
