#pragma once

// The order a file browser uses for names: case-insensitive, with runs of digits compared by
// value ("claude-sonnet-4-5" before "claude-sonnet-4-10"). The rules are fixed (ICU's root
// collation), so every process sorts alike whatever the user's locale. Safe from any thread.
#include <string_view>

namespace tarnwick::analytics {

// A strict weak order on UTF-8 texts; names that differ only in case are equivalent.
bool localizedStandardLess(std::string_view a, std::string_view b);

} // namespace tarnwick::analytics
