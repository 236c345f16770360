#pragma once

// A tray meter image kept as a drawing: its size in points and a handler that draws it in the label
// colour the tray passes when it shows the image, so it follows the panel's colours and stays sharp
// at every scale. Plain value; the renderer makes a new one for every change.
#include "design/Color.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <functional>
#include <optional>

namespace tarnwick::menubar {

// A colour of the meter: a fixed colour, or the label colour with its opacity replaced.
struct MeterInk
{
    std::optional<design::Color> fixed;
    double labelAlpha = 1;

    static MeterInk color(const design::Color& color) { return {color, 1}; }
    static MeterInk label(double alpha = 1) { return {std::nullopt, alpha}; }

    design::Color resolve(const design::Color& labelColor) const;

    bool operator==(const MeterInk&) const = default;
};

struct MeterImage
{
    QSizeF size;             // points
    bool isTemplate = false; // drawn in the label colour alone, so a tray may tint it as an icon
    // Draws in points with the origin at the top-left corner.
    std::function<void(QPainter&, const design::Color& label)> draw;

    // The image at the scale (device pixels per point) on transparent pixels, with that device
    // pixel ratio. Needs a QGuiApplication when the drawing has text.
    QImage render(double scale, const design::Color& label) const;
    // A transparent `side` × `side` square with the drawing made at the scale that fits it, centred
    // on whole pixels: drawn at that size, never scaled from another image. With an edge colour,
    // each shape that does not stand out 3:1 from both black and white by itself (a faint track)
    // gets a one-pixel rim of it just outside, so that the meter reads on a panel of any colour.
    // ARGB32, not premultiplied.
    QImage renderSquare(int side, const design::Color& label, std::optional<design::Color> edge = std::nullopt) const;
};

} // namespace tarnwick::menubar
