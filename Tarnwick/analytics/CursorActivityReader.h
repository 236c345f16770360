#pragma once

// Summarises the Cursor editor's local AI-activity database. The database is only ever read:
// it is copied into a private snapshot in the support folder, the snapshot is queried and then
// removed. Blocking file and database work; call it off the UI thread, one read at a time.
#include "analytics/CursorActivity.h"
#include "platform/clock/Date.h"
#include "platform/files/Paths.h"

#include <filesystem>
#include <optional>

namespace tarnwick::analytics {

class CursorActivityReader
{
public:
    CursorActivityReader() = delete;

    // ".cursor/ai-tracking/ai-code-tracking.db" under the home folder.
    static std::filesystem::path sourcePath(const platform::Paths& paths);
    // "cursor-tracking-snapshot.db" in the support folder.
    static std::filesystem::path snapshotPath(const platform::Paths& paths);

    // The summary of the 7 days before `now`, the 7 before those and all scored commits; none
    // when the database is missing, busy, damaged or not Cursor's, when the support folder does
    // not exist, or when it shows no requests and no added lines. Never reports an error.
    static std::optional<CursorActivity> read(const platform::Paths& paths, platform::Date now);
};

} // namespace tarnwick::analytics
