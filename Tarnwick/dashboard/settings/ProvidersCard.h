#pragma once

// The settings pane's providers section: every catalogue provider as a tile in an adaptive grid,
// and the API-key connect flow. The only place that writes API keys, through the provider keys in
// the environment, which ask the keyring off the main thread: tiles say "Checking…" until it
// answered which providers hold a key ("Waiting for the keyring's dialog…" while its dialog for
// the user's check is open), and "Saving…" while a key is stored. The keyring is first
// asked when the card shows (not while the settings pane is built ahead, hidden), and asked again,
// without a prompt, whenever it changes; a keyring that cannot be asked is named in one line that
// says what the user can do, with "Try again". Its state (the tile being connected, the typed
// key, what the keyring answered) lives as long as the section is shown.
// What the tiles' tooltips tell and what a click on a tile does come from the settings pane.
#include "limits/ProviderDescriptor.h"
#include "limits/ProviderKeys.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::dashboard {

struct ProviderFacts;

// The provider keys the shell hands to the dashboard's views; none: no tile holds a key and
// nothing can be saved (offscreen previews).
struct ProviderKeysKey
{
    using Value = std::shared_ptr<limits::ProviderKeys>;
    static Value defaultValue() { return nullptr; }
};

struct ProvidersCard
{
    std::optional<std::vector<limits::ProviderDescriptor>> providers; // absent: the built-in catalogue
    std::shared_ptr<const ProviderFacts> facts;                       // for the tooltips; null: nothing known yet
    // A click on a tile; the callback gets the line the tile shows when no page opened.
    std::function<void(const std::string& id, std::function<void(const std::string&)> failed)> openHomepage;

    static constexpr std::string_view lineBreakRefusal =
        "This key has a line break, so it was not saved. Paste it again as one line.";

    static constexpr const char* savingText = "Saving…";
    static constexpr const char* removingText = "Removing…";
    static constexpr const char* waitingText = "Waiting for the keyring's dialog…";


    // "Providers · " + the count + " known".
    static std::string title(std::size_t count);
    // A key that a request header could not carry as typed.
    static bool holdsLineBreak(std::string_view key);
    // "Could not save the key: no keyring is running", or "Could not remove the key: …"; for the
    // enabled list that could not be saved, its own sentence ("Could not save the setting: …").
    static std::string failureText(bool saving, const platform::Error& error);
    // What a screen reader is told once a key was saved or removed.
    static std::string resultText(bool saved, const std::string& name);
    // The line naming a keyring that could not be asked which providers hold a key, and what the
    // user can do about it.
    static std::string checkFailureText(const platform::Error& error);
    // What the tile of an enabled provider says when the keyring could not give its key.
    static std::string unreadableText(const platform::Error& error);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
