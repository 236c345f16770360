#include "dashboard/settings/ProviderMark.h"

#include "dashboard/settings/ProviderLogos.h"
#include "design/QtConversion.h"
#include "design/TarnwickPalette.h"
#include "menubar/BrandLogo.h"
#include "ui/Views.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace tarnwick::dashboard {
namespace {

// The system grey behind a logo whose provider colour does not parse.
constexpr design::Color systemGray{0.557, 0.557, 0.576, 1};
// The ink of a logo drawn dark on a light tint.
constexpr design::Color darkInk{0.09, 0.09, 0.11, 1};

// The lower of the contrasts of an opaque colour against the two ends of the tile's gradient.
double leastContrast(const design::Color& ink, const ProviderMark::Tile& tile)
{
    return std::min(design::Color::contrast(ink, tile.strong), design::Color::contrast(ink, tile.weak));
}

std::string hexText(const design::Color& color)
{
    char text[7];
    const auto channel = [](double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    std::snprintf(text, sizeof text, "%02X%02X%02X", channel(color.red), channel(color.green), channel(color.blue));
    return text;
}

// What the providers section's cards show under a mark.
design::Color sectionSurface(design::ColorScheme scheme)
{
    const auto palette = design::TarnwickPalette::resolve(scheme);
    return palette.surface.over(palette.background);
}

design::Color pixelColor(QRgb pixel)
{
    const QColor color = QColor::fromRgba(pixel);
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

} // namespace

ProviderMark::Tile ProviderMark::tile(const design::Color& tint, design::ColorScheme scheme)
{
    const design::Color base = sectionSurface(scheme);
    return {tint.opacity(0.95).over(base), tint.opacity(0.62).over(base)};
}

double ProviderMark::legibleShare(const QImage& logo, const Tile& tile)
{
    const QImage image = logo.convertToFormat(QImage::Format_ARGB32);
    std::size_t ink = 0;
    std::size_t legible = 0;
    // A logo has few colours: each is judged once.
    std::unordered_map<QRgb, bool> reads;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Edge pixels blend into the tile whatever the logo's colour; the body of each shape counts.
            if (qAlpha(line[x]) < 192)
                continue;
            ++ink;
            auto [it, added] = reads.try_emplace(line[x]);
            if (added) {
                const design::Color color = pixelColor(line[x]);
                it->second = std::min(design::Color::contrast(color.over(tile.strong), tile.strong),
                                      design::Color::contrast(color.over(tile.weak), tile.weak)) >= minimumContrast;
            }
            legible += it->second ? 1 : 0;
        }
    }
    return ink == 0 ? 1.0 : double(legible) / double(ink);
}

QImage ProviderMark::legibleLogo(const QImage& logo, const Tile& tile)
{
    if (legibleShare(logo, tile) >= legibleShareNeeded)
        return logo;
    // One ink for the whole logo, light or dark, whichever reads better on the tint.
    const design::Color ink =
        leastContrast(design::Color::white(), tile) >= leastContrast(darkInk, tile) ? design::Color::white() : darkInk;
    QImage recoloured = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&recoloured);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(recoloured.rect(), design::toQColor(ink));
    painter.end();
    return recoloured;
}

design::Color ProviderMark::legibleTint(const design::Color& tint, design::ColorScheme scheme)
{
    // The drawn brand logo's white glyph sits on the colour at 85 to 100 %: the colour darkens
    // until white reads on both ends.
    const design::Color base = sectionSurface(scheme);
    const auto reads = [&base](const design::Color& color) {
        return leastContrast(design::Color::white(), {color.over(base), color.opacity(0.85).over(base)}) >=
               minimumContrast;
    };
    design::Color color = tint;
    for (int step = 0; step < 60 && !reads(color); ++step)
        color = {color.red * 0.96, color.green * 0.96, color.blue * 0.96, color.alpha};
    return color;
}

ui::View ProviderMark::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto& logos = context.get<ProviderLogosKey>();
    const auto logo = logos ? logos->logo(descriptor.id()) : std::nullopt;
    if (!logo) {
        auto identity = descriptor.identity;
        if (!identity.analyticsKind)
            if (const auto color = design::Color::fromHex(identity.colorHex))
                identity.colorHex = hexText(legibleTint(*color, scheme));
        return menubar::brandLogo(identity, size);
    }

    const design::Color tint = design::Color::fromHex(descriptor.identity.colorHex).value_or(systemGray);
    // The variant a logo is drawn in depends only on the logo and its tile: made once for each.
    const QImage shown = logos->variant(descriptor.id(), descriptor.identity.colorHex, scheme,
                                        [&] { return legibleLogo(*logo, tile(tint, scheme)); });
    const ui::Paint gradient =
        ui::Gradient::evenly({tint.opacity(0.95), tint.opacity(0.62)}, ui::UnitPoint::topLeading, ui::UnitPoint{1, 1});
    const double side = logoSide(size);
    return ui::zstack({
                          ui::Shape::roundedRectangle(cornerRadius(size)).fill(gradient),
                          ui::image(shown, {.resizable = true}).frame({.width = side, .height = side}),
                      })
        .frame({.width = size, .height = size});
}

ui::View providerMark(const limits::ProviderDescriptor& descriptor, double size)
{
    return ui::component(ProviderMark{descriptor, size});
}

} // namespace tarnwick::dashboard
