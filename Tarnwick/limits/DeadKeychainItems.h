#pragma once

// Claude Code keyring items the usage client does not read again: items whose content was found
// unusable ("dead", until the item is rewritten) and items whose access the user declined
// ("denied", until the file is deleted). Kept in one small file in the support folder that only
// grows; a run of the command line may write it at the same time, and the last writer wins.
#include "platform/clock/Date.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tarnwick::limits {

class DeadKeychainItems
{
public:
    static constexpr std::string_view fileName = "claude-keychain-dead-v1.json";

    struct State
    {
        std::map<std::string, double> dead; // service → the item's modification date, seconds since 1970
        std::set<std::string> denied;       // services whose access was declined

        bool operator==(const State&) const = default;
    };

    explicit DeadKeychainItems(const std::filesystem::path& supportDir) : m_url(supportDir / fileName) {}

    const std::filesystem::path& url() const { return m_url; }

    // {"dead": {service: seconds}, "denied": [services]}; the older flat {service: seconds} form is
    // read as the dead map. A missing, unreadable or malformed file reads as the empty state.
    State load() const;
    // Writes {"dead", "denied"} compactly with sorted keys, creating the support folder; a failure
    // is ignored (the item is simply tried again next time).
    void save(const State& state) const;

    // Each loads the file, changes one entry and saves the whole file.
    void markDead(const std::string& service, platform::Date modified) const;
    void markDenied(const std::string& service) const;

    // Denied, or dead with a modification date within a second of the stored one. An item
    // rewritten since it was marked is tried again.
    static bool skips(const State& state, const std::string& service, platform::Date modified);

private:
    std::filesystem::path m_url;
};

} // namespace tarnwick::limits
