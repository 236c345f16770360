#pragma once

// The settings pane's companion section: the companion sync switch, the pairing code with its
// "New code" button, and the name and port this computer is advertised under, or why it is not.
// It reaches the publisher only through the companion settings and `settingChanged`, which it
// calls after every change it makes. The pairing code is read when the card is first shown (not
// while the settings pane is built ahead, hidden) and on the user's "Try again", where the keyring
// may ask to be unlocked, and read again without a prompt whenever the keyring changes; a line
// under it says what the keyring's state means (waiting for its dialog included) and what the user
// can do, beside a "Try again" that stays in place while the keyring works. The advertising line
// follows the advertiser as it changes.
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
        "No keyring could keep this code, so it lasts until Tarnwick quits; the next start makes a new one. "
        "Start a keyring (such as GNOME Keyring), then choose Try again to keep it there.";
    static constexpr const char* renewingText = "Making a new code…";
    static constexpr const char* askingText = "Asking the keyring…";
    static constexpr const char* tryAgainTitle = "Try again";
    static constexpr const char* waitingText = "Waiting for the keyring's dialog…";
    static constexpr const char* foundStoredNote =
        "The keyring holds the code paired before, so it is shown again in place of the one made for this run.";

    // The line under the code: what the keyring's state means for the code and what the user can
    // do; none while all is well.
    static std::optional<std::string> keyringNote(const companion::CompanionSettings::Pairing& pairing);
    // `read`, as the card shows it after `before`: a quiet read keeps what the user's last action gave,
    // and a stored code that replaces the one made for the run says so.
    static companion::CompanionSettings::Pairing followed(const std::optional<companion::CompanionSettings::Pairing>& before,
                                                          companion::CompanionSettings::Pairing read);
    // Whether "Try again" could change what the card shows.
    static bool offersTryAgain(const companion::CompanionSettings::Pairing& pairing);
    // What a screen reader is told when "New code" or "Try again" ends.
    static std::string resultText(const companion::CompanionSettings::Pairing& pairing);

    // The pairing code as a screen reader should say it: its digits one by one.
    static std::string spokenCode(const std::string& code);
    // "Advertising as “<name>” · port <port>" while the service is registered on the network, else
    // "Not advertised on the network · port <port> — <reason>".
    static std::string advertisingLine(const platform::ServiceAdvertiser::Status& status, std::int64_t port);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
