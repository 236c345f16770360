#pragma once

// Which `codex` executable the Codex usage client may start. In place of a code signature, a
// file is trusted when nobody but root or this user can change it: its real path is a regular
// file we may execute, owned by root or us and not writable by group or others, and so is every
// folder above it (a sticky folder such as /tmp may be writable by all). Verdicts are cached for
// the process per real path while the file's device, inode, size and modification time stay.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::limits::TrustedExecutable {

// "/usr/local/bin/codex", "/usr/bin/codex", `home`/.local/bin/codex, then "codex" in each
// absolute folder of `pathVariable` in order (empty and relative entries are skipped).
std::vector<std::filesystem::path> candidatePaths(const std::filesystem::path& home, std::string_view pathVariable);

// The real path of the first trusted candidate of the home folder and PATH of this process, or
// nothing. Safe from any thread.
std::optional<std::string> codexPath();
// The same over the given candidates.
std::optional<std::string> codexPath(const std::vector<std::filesystem::path>& candidates);

// The trust policy for one path, never cached. A folder never passes.
bool validatesOpenAIBundle(const std::filesystem::path& path);

} // namespace tarnwick::limits::TrustedExecutable
