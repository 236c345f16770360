#pragma once

// The tray meter: turns the live limits into a small image in the chosen style (one bar per
// provider, a ring for the tightest limit, a short runway text, or a quiet glyph) and the length
// the tray item takes. Stateless; every call draws afresh on the main thread.
#include "app/MenuBarStyle.h"
#include "design/Color.h"
#include "limits/LimitsState.h"
#include "menubar/MeterImage.h"
#include "platform/clock/Date.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::app {
class SettingsStore;
}

namespace tarnwick::menubar {

// The runway style's text and its colour.
struct RunwayLabel
{
    std::string text;
    MeterInk ink;

    bool operator==(const RunwayLabel&) const = default;
};

struct StatusMeterRenderer
{
    StatusMeterRenderer() = delete;

    struct Rendered
    {
        MeterImage image;
        double length = 0; // points the tray item takes
    };

    // The two alert colours, one for both schemes: a tray's panel is light or dark whatever the
    // scheme. Critical is the dark palette's red, which reads on either. Warn is an amber of its own:
    // the palette's warn yellows are made for the window's own background, the dark one fading on a
    // light panel and the light one too dim on a dark panel.
    static design::Color critical();
    static constexpr design::Color warn{1.0, 0.72, 0.1, 1.0};

    // In the style and colouring the settings hold; `now` times the runway's reset.
    static Rendered render(const limits::LimitsState& state, const app::SettingsStore& settings, platform::Date now);
    static Rendered render(const limits::LimitsState& state, const app::SettingsStore& settings);
    // For a given state and style, as the settings' style cards show it.
    static Rendered render(const limits::LimitsState& forPreview, app::MenuBarStyle style, bool colorizeOnlyWhenLow,
                           platform::Date now);
    static Rendered render(const limits::LimitsState& forPreview, app::MenuBarStyle style, bool colorizeOnlyWhenLow);

    // The colour of a bar or of the ring's arc for a remaining percentage (unrounded): critical at
    // criticalRemaining or less, warn at cautionRemaining or less, else the label at 0.85 when only
    // low limits are coloured, else the provider's colour text (the label at 0.85 when it does not
    // read as a colour).
    static MeterInk barInk(double remainingPercent, bool colorizeOnlyWhenLow, std::string_view colorHex);

    // The runway style's text: the time until the tightest low limit refills ("3d", "5h"), or
    // the tightest remaining percentage ("40%"), or "–" without a reading.
    static RunwayLabel runwayLabel(const limits::LimitsState& state, platform::Date now);

    static Rendered stack(const std::vector<limits::ProviderSnapshot>& providers, bool colorizeOnlyWhenLow);
    static Rendered ring(const limits::LimitsState& state, bool colorizeOnlyWhenLow);
    static Rendered runway(const limits::LimitsState& state, platform::Date now);
    static Rendered quietGlyph();
};

} // namespace tarnwick::menubar
