#pragma once

// The small square mark of a catalogue provider in the providers section: its bundled logo on a
// tile tinted with the provider's colour, or the drawn brand logo when it has no logo. Either reads
// at 3:1 or more against its tint in both schemes: a logo that would not is drawn in one light or
// dark ink, and the brand logo's colour darkens until its white glyph reads.
#include "design/Color.h"
#include "design/ColorScheme.h"
#include "limits/ProviderDescriptor.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <QImage>

namespace tarnwick::dashboard {

struct ProviderMark
{
    static constexpr double minimumContrast = 3;
    // The share of a logo's solid pixels that must reach the contrast for it to keep its colours.
    static constexpr double legibleShareNeeded = 0.9;

    // The two ends of the tile's gradient as drawn on the providers section's surface.
    struct Tile
    {
        design::Color strong; // the tint at 95 %
        design::Color weak;   // the tint at 62 %
    };

    limits::ProviderDescriptor descriptor;
    double size = 22; // points, the side of the square

    static double cornerRadius(double size) { return size * 0.3; }
    // The side of the square the logo is fitted into.
    static double logoSide(double size) { return size * 0.62; }

    static Tile tile(const design::Color& tint, design::ColorScheme scheme);
    // The share of the logo's solid pixels that reach the contrast against both ends of the tile.
    static double legibleShare(const QImage& logo, const Tile& tile);
    // The logo as the mark draws it: in its own colours when they read, else in one ink.
    static QImage legibleLogo(const QImage& logo, const Tile& tile);
    // The colour of the drawn brand logo that stands in for a missing logo.
    static design::Color legibleTint(const design::Color& tint, design::ColorScheme scheme);

    ui::View body(ui::Context& context) const;
};

ui::View providerMark(const limits::ProviderDescriptor& descriptor, double size = 22);

} // namespace tarnwick::dashboard
