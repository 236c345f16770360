#pragma once

// The settings pane's companion section: the companion sync switch, the pairing code with its
// "New code" button, and the name and port this computer is advertised under, or why it is not.
// It reaches the publisher only through the companion settings and `settingChanged`, which it
// calls after every change it makes. The pairing code is read when the card appears and again
// once a locked keyring is unlocked; the advertising line follows the advertiser as it changes.
#include "companion/CompanionSettings.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick::dashboard {

// The companion settings the shell hands to the dashboard's views; none: the card shows sync on and
// no code (offscreen previews).
struct CompanionSettingsKey
{
    using Value = std::shared_ptr<companion::CompanionSettings>;
    static Value defaultValue() { return nullptr; }
};

struct CompanionCard
{
    std::function<void()> settingChanged; // tells the publisher to apply the settings again

    // Shown when the computer has no name.
    static constexpr const char* fallbackHostName = "Computer";

    static constexpr const char* inMemoryNote =
        "No keyring could keep this code, so it lasts until Tarnwick quits; the next start makes a new one.";
    static constexpr const char* lockedNote =
        "The keyring is locked, so the pairing code cannot be read; it shows here once the keyring is unlocked.";
    static constexpr const char* renewFailedNote =
        "The keyring is locked or did not answer, so no new code was made; the code above still pairs.";
    static constexpr const char* renewingText = "Making a new code…";

    // The pairing code as a screen reader should say it: its digits one by one.
    static std::string spokenCode(const std::string& code);
    // "Advertising as “<name>” · port <port>" while the service is registered on the network, else
    // "Not advertised on the network · port <port> — <reason>".
    static std::string advertisingLine(const platform::ServiceAdvertiser::Status& status, std::int64_t port);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
