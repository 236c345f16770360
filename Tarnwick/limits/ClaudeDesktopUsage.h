#pragma once

// The usage history the Claude desktop app keeps on disk, read as a Claude reading: the newest
// sample's session and all-models week percentages, when that sample is recent.
#include "limits/ProviderSnapshot.h"
#include "platform/clock/Date.h"
#include "platform/files/Paths.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tarnwick::limits {

struct ClaudeDesktopUsage
{
    static constexpr std::string_view statusMessage =
        "Via Claude Desktop — run `claude` in a terminal to reconnect for per-model limits";
    static constexpr std::uint64_t maximumFileBytes = 1048576;

    // ${XDG_CONFIG_HOME:-~/.config}/Claude/plan-usage-history.json
    static std::filesystem::path file(const platform::Paths& paths)
    {
        return paths.configDir / "Claude" / "plan-usage-history.json";
    }

    // {"samples": [{"t": milliseconds since 1970, "u": {"fh": session %, "sd": week %}}, ...]}.
    // Nothing when the file is missing, not a regular file, over the cap or malformed, when the
    // newest sample has neither percentage, or when it is six hours old or a minute ahead of `now`.
    // The reading is live when under ten minutes old; its plan is "Subscription".
    static std::optional<ProviderSnapshot> read(const std::filesystem::path& file, platform::Date now);
};

} // namespace tarnwick::limits
