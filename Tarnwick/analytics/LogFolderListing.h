#pragma once

// Lists the session logs below one log root for the history scan, a few folders at a time on
// helper threads. Stateless.
#include "analytics/FileMetadata.h"
#include "platform/core/Result.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace tarnwick::analytics {

// Whether a failed call's errno says the file or folder is no longer there. Any other failure
// (no descriptors or memory left, an I/O error, no permission) must not pass for that.
bool isGone(int code);

// The regular files named "*.jsonl" below `root`, as AnalyticsStore::enumerateJSONLFiles()
// describes them, listed on this thread and up to `helpers` more.
platform::Result<std::vector<FileMetadata>> listLogFolder(const std::filesystem::path& root, std::size_t helpers);

} // namespace tarnwick::analytics
