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
    // on whole pixels (`inset` pixels inside each side): drawn at that size, never scaled from
    // another image. ARGB32, not premultiplied.
    QImage renderSquare(int side, const design::Color& label, int inset = 0) const;
    // The square a tray shows, its shapes ringed so that each reads 3:1 on the panel: on a panel of
    // known colour, a rim of the label colour all along each shape whose body does not read on it by
    // itself (a faint track, an amber bar on a light panel), up to the ink that reads and covers it,
    // never around that ink; on a panel of unknown colour (none), a halo: every shape is made opaque
    // as drawn on black (a faint track becomes a dark grey, so the reading shows on any panel), what
    // the shapes enclose turns black, and each shape gets a white ring all round when it is dark, a
    // black one when it is light, else a black ring and a white one. The drawing is made inside the
    // rings' width, traySquareInset.
    QImage renderTraySquare(int side, const design::Color& label, const std::optional<design::Color>& panel) const;
    static int traySquareInset(const std::optional<design::Color>& panel) { return panel ? 1 : 2; }

private:
    // Premultiplied; `fineness` times as many pixels each way, the drawing in the same place.
    QImage drawSquare(int side, const design::Color& label, int inset, int fineness = 1) const;
};

} // namespace tarnwick::menubar
