#pragma once

// The application's own colours (the kit's palette is for kit controls only): twenty fixed colours
// for each colour scheme, and the picks by provider and remaining percentage that the views make.
#include "design/Color.h"
#include "design/ColorScheme.h"
#include "design/LinearGradient.h"
#include "limits/ProviderIdentity.h"
#include "limits/ProviderKind.h"

#include <array>
#include <optional>

namespace tarnwick::design {

// Where a text is drawn, beyond the background and a card: ink() makes it read there too.
struct InkGround
{
    // A fill the text sits on inside the card or the background (a provider tile's own surface), drawn
    // over them; absent: the text sits on the background or a card directly.
    std::optional<Color> fill;
    // The opacity the text and its ground are faded to together (a stale card); what lies beneath
    // shows through both.
    double opacity = 1;
    bool large = false; // 18 pt, or 14 pt bold: largeTextContrast is enough
};

struct TarnwickPalette
{
    Color background;
    Color surface; // translucent layers over what lies beneath
    Color surfaceRaised;
    Color border;
    Color divider; // hairlines
    Color text;
    Color secondary; // also the fallback for a missing provider colour or reading
    Color tertiary;
    Color codex; // provider accents
    Color claude;
    std::array<Color, 2> codexGradient; // meter fills, leading stop first
    std::array<Color, 2> claudeGradient;
    Color chartCodex; // chart series
    Color chartClaude;
    Color valueViolet;
    Color planGold;
    Color yoursChip;
    Color good; // status colours
    Color warn;
    Color critical;

    // Built once; readers get copies.
    static const TarnwickPalette& dark();
    static const TarnwickPalette& light();
    static TarnwickPalette resolve(ColorScheme scheme);

    Color accent(std::optional<limits::ProviderKind> kind) const;
    // By analytics kind when the identity has one, else its colour text, else secondary.
    Color accent(const limits::ProviderIdentity& identity) const;
    Color chartAccent(std::optional<limits::ProviderKind> kind) const;
    LinearGradient gradient(std::optional<limits::ProviderKind> kind) const;
    // Without an analytics kind: the identity's colour (or secondary) from opacity 0.85 to full.
    LinearGradient gradient(const limits::ProviderIdentity& identity) const;
    // The status colour of a remaining percentage (0…100): critical at or below criticalRemaining,
    // warn at or below cautionRemaining, else the neutral colour or good; secondary without a
    // reading. NaN counts as above both.
    Color urgency(std::optional<double> remainingPercent, std::optional<Color> neutral) const;

    // Contrast that small text needs against what it sits on, and large text (18 pt, or 14 pt bold).
    static constexpr double textContrast = 4.5;
    static constexpr double largeTextContrast = 3;
    // The card surface texts sit on, over the background; with the background itself, the two
    // grounds every text must read on.
    Color card() const { return surface.over(background); }
    // A colour for text: the colour itself when it reads at textContrast (largeTextContrast for
    // large text) on the background and the card, through the ground's fill and opacity, else mixed
    // toward `text` just enough that it does. Status and accent colours used as text go through it,
    // and every text drawn on a tile's fill or inside a faded card; fills and marks keep the colour.
    Color ink(const Color& color, const InkGround& where = {}) const;
    // How the colour reads as text there: the lowest contrast over the background and the card.
    double contrast(const Color& color, const InkGround& where = {}) const;
};

} // namespace tarnwick::design
