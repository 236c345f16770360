#pragma once

// How one API-key provider's usage is read: the address to ask and the dotted JSON paths of the
// numbers in its reply (see GenericLimitClient for how they become a percentage).
#include <optional>
#include <string>

namespace tarnwick::limits {

struct APIUsageSpec
{
    std::string url; // absolute https address of the usage endpoint
    std::optional<std::string> usedPath;
    std::optional<std::string> limitPath;
    std::optional<std::string> remainingPath;
    std::optional<std::string> planPath;
    std::string windowTitle; // title of the one window a reading gives

    bool operator==(const APIUsageSpec&) const = default;
};

} // namespace tarnwick::limits
