#pragma once

// One catalogue provider in the providers grid: its mark, name and kind of sign-in, a status dot,
// and a status or action row, or the key field while it is being connected. Hovering lifts it and
// shows a tooltip of what is known about the provider; a click opens the provider's homepage.
#include "analytics/AnalyticsReport.h"
#include "analytics/CursorActivity.h"
#include "design/TarnwickPalette.h"
#include "limits/LimitsState.h"
#include "limits/ProviderDescriptor.h"
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

// What the tooltips' lines are made from: the app model's readings, report and Cursor activity,
// made once by the settings pane and shared by every tile.
struct ProviderFacts
{
    limits::LimitsState limits;
    std::shared_ptr<const analytics::AnalyticsReport> report; // null: none yet
    std::optional<analytics::CursorActivity> cursorActivity;
};

struct ProviderTile
{
    limits::ProviderDescriptor descriptor;
    bool isConnecting = false;
    ui::Binding<std::string> keyDraft;
    std::function<void()> onBeginConnect;
    std::function<void()> onSaveKey;
    std::function<void()> onDisconnect;
    std::function<void()> onCancelConnect; // Escape in the key field: it closes, what was typed is dropped
    std::function<void()> onOpenHomepage; // a click on the tile while its key field is closed
    // Shown under the key field or the action row: why the key was not saved, or the page did not open.
    std::optional<std::string> refusal;
    bool hasKey = false;                // a key is stored for this provider (connectable ones only)
    bool isChecking = false;            // whether a key is stored is still being asked
    std::optional<std::string> busy;    // "Saving…" or "Removing…" while the keyring works on this provider
    // An enabled provider whose key the keyring could not give: why, in place of "Connect".
    std::optional<std::string> unreadable;
    std::shared_ptr<const ProviderFacts> facts; // null: nothing known yet
    // Follow and move the keyboard focus of Connect, of Remove and of the status shown while the
    // keyring works; absent, the tile keeps its own for Connect.
    std::optional<ui::Binding<bool>> connectFocused;
    std::optional<ui::Binding<bool>> removeFocused;
    std::optional<ui::Binding<bool>> statusFocused; // "Removing…" and the like; absent: as Connect

    // The tooltip's lines: the live reading, what was measured here, Cursor's share, else one
    // line by connectivity and whether a key is stored for the provider.
    static std::vector<std::string> metricsLines(const limits::ProviderDescriptor& descriptor,
                                                 const ProviderFacts& facts, bool hasKey);

    ui::View body(ui::Context& context) const;
    // What a screen reader reads of the tile: "Codex, sign-in, live".
    static std::string accessibilityLabel(const limits::ProviderDescriptor& descriptor, bool hasKey, bool isChecking,
                                          const std::optional<std::string>& busy);
    static std::string statusWord(const limits::ProviderDescriptor& descriptor, bool hasKey, bool isChecking,
                                  const std::optional<std::string>& busy);
    // What the tile's buttons say they do, as tooltips and to screen readers.
    static std::string connectHelp(const std::string& name);
    static std::string saveHelp(const std::string& name);
    static std::string removeHelp(const std::string& name);
    static constexpr const char* checkingText = "Checking…";
    // The status shown in place of the action row: busy, unreadable, else checking; none: the row.
    std::optional<std::string> status() const;
    // What the tile's texts are drawn on: its own surface over the providers card.
    static design::InkGround onTile(const design::TarnwickPalette& palette);

    // The status or action row below the header; `connectFocused` follows and moves the keyboard
    // focus of its Connect button, removeFocused (the member) that of Remove.
    ui::View actionRow(const design::TarnwickPalette& palette,
                       std::optional<ui::Binding<bool>> connectFocused = std::nullopt) const;
    // Why the last save or removal failed, in the critical colour; nothing when it did not.
    ui::View refusalText(const design::TarnwickPalette& palette) const;
};

ui::View providerTile(ProviderTile tile);

} // namespace tarnwick::dashboard
