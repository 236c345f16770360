#pragma once

// The row of provider chips in the dashboard's top bar: the remaining percentage of each live limit,
// most urgent first, tinted when low, dimmed when stale, with the plan, binding window and age in
// its tooltip. Offered less width than all chips take, it keeps the leading chips that fit beside
// a "+N" chip for the rest; narrower still, a compact chip (dot and value) for each; narrower than
// that, one "N limits" chip with every reading in its tooltip and accessible name.
#include "design/TarnwickPalette.h"
#include "limits/ProviderSnapshot.h"
#include "platform/clock/Date.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

// What one chip shows, decided from its snapshot.
struct ChipLook
{
    std::optional<double> remaining;
    bool low = false;                        // at or below the caution level; never without a reading
    design::Color dot;                       // urgency with the accent as neutral
    design::Color nameColor;                 // text, or the status colour when low
    design::Color valueColor;                // accent, or the status colour when low
    std::optional<design::Color> statusTint; // warn or critical, only when low
    std::string value;                       // "42%", or "—" without a reading
    bool dimmed = false;                     // stale reading
    // How far the parts are faded: the dot, fill and outline of a stale chip to 0.6; its text only
    // to 0.82, which text inked for it still reads at 4.5:1 (no text colour does at 0.6 in the
    // light scheme).
    double partsOpacity = 1;
    double textOpacity = 1;
};

struct LiveChips
{
    static constexpr double staleOpacity = 0.6;
    static constexpr double staleTextOpacity = 0.82;

    std::vector<limits::ProviderSnapshot> snapshots; // most urgent first
    platform::Date now;

    static ChipLook look(const limits::ProviderSnapshot& snapshot, const design::TarnwickPalette& palette,
                         platform::Date now);
    // Lines joined by a line feed: name · plan; the binding window; "Synced …" unless never read.
    static std::string chipHelp(const limits::ProviderSnapshot& snapshot, platform::Date now);

    ui::View body(ui::Context& context) const;
};

ui::View liveChips(std::vector<limits::ProviderSnapshot> snapshots, platform::Date now);

} // namespace tarnwick::dashboard
