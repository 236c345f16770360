#pragma once

// One provider in the quick panel: logo, name and plan, what is left of its tightest window, a
// meter, its windows (up to a maximum, then a summary line) and, at the bottom, the partial-Claude
// notice or a footer on how old a stale reading is.
#include "design/TarnwickPalette.h"
#include "limits/ProviderSnapshot.h"
#include "limits/UsageWindow.h"
#include "platform/clock/Date.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::menubar {

struct QuickProviderCard
{
    limits::ProviderSnapshot snapshot;
    std::size_t maximumWindows = 4;
    platform::Date now;

    // "this session", "Opus · this week", "this week" for a title on all models, else the title.
    static std::string shortScope(const std::string& title);
    // "as of 5 min ago · Last saved reading", or for a provider never read its status message.
    static std::string staleText(const limits::ProviderSnapshot& snapshot, platform::Date now);
    // "+2 more limits — all above 40% left" for the windows beyond the maximum; absent when none are.
    static std::optional<std::string> overflowText(const std::vector<limits::UsageWindow>& windows,
                                                   std::size_t maximumWindows);
    // The Claude reading came from the desktop app's file, which lacks the per-model weekly cap.
    static bool showsPartialClaudeNotice(const limits::ProviderSnapshot& snapshot);
    // "Codex, 62% left" or "Codex, no reading".
    static std::string accessibilityLabel(const limits::ProviderSnapshot& snapshot);
    // The rest of what the card shows: each shown window with its percent left and when it resets,
    // the overflow line, and the status or notice line.
    static std::string accessibilityDetails(const limits::ProviderSnapshot& snapshot, platform::Date now,
                                            std::size_t maximumWindows);
    // The card as one element's name: the label, then the details (Qt's AT-SPI bridge passes no
    // accessible value on, so nothing is left for one).
    static std::string spokenCard(const limits::ProviderSnapshot& snapshot, platform::Date now,
                                  std::size_t maximumWindows);
    // When a window refills, in words: "resets Fri 5:00 PM, in 2 days", "refills continuously".
    static std::string spokenReset(std::optional<platform::Date> resetsAt, platform::Date now);

    // A stale reading's card is drawn at this opacity.
    static constexpr double staleOpacity = 0.82;
    // What the card's texts are drawn on: its surface, faded with it when stale.
    static design::InkGround inkGround(const design::TarnwickPalette& palette, bool stale);

    ui::View body(ui::Context& context) const;
};

ui::View quickProviderCard(QuickProviderCard card);

} // namespace tarnwick::menubar
