#include "menubar/MeterImage.h"

#include "design/QtConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tarnwick::menubar {

namespace {

// Less covered than this, a pixel is a soft fringe left out of the shapes a halo rings.
constexpr int inkFloor = 24;
// The lightest ink that a white ring beside it makes read 3:1 on a panel of any grey: the panel
// that contrasts least with both has (L + 0.05) = sqrt(1.05 × (ink + 0.05)).
constexpr double darkestRingedByWhite = 1.05 / 9 - 0.05;
// The darkest ink that a black ring beside it makes read 3:1 on a panel of any grey: the panel
// that contrasts least with both has (L + 0.05) = sqrt(0.05 × (ink + 0.05)).
constexpr double lightestRingedByBlack = 9 * 0.05 - 0.05;

// The colour a premultiplied pixel shows on an opaque `below`.
design::Color shownOn(QRgb pixel, const design::Color& below)
{
    const double keep = 1 - qAlpha(pixel) / 255.0;
    return {qRed(pixel) / 255.0 + keep * below.red, qGreen(pixel) / 255.0 + keep * below.green,
            qBlue(pixel) / 255.0 + keep * below.blue, 1};
}

// What each pixel of a square is, for laying rings around its shapes.
enum Kind : std::uint8_t
{
    clear,
    reads,     // ink that reads on the known panel by itself
    faint,     // ink that does not
    rim,       // beside faint ink: the label colour, which reads on the known panel
    darkInk,   // ink dark enough for a white ring alone to make it read on any grey
    paleInk,   // ink light enough for a black ring alone
    midInk,    // ink between: ringed black, then white
    hole,      // a clear part that ink encloses: black
    blackRing,
    blackRingRinged, // a black ring that a white one rings
    whiteRing,
};

struct Kinds
{
    int width;
    int height;
    std::vector<Kind> at;

    Kinds(int w, int h) : width(w), height(h), at(std::size_t(w) * h, clear) {}
    Kind& operator()(int x, int y) { return at[std::size_t(y) * width + x]; }

    // Each clear pixel becomes what `pick` makes of the kinds around it (a bit for each kind).
    template <typename Pick>
    void ring(const Pick& pick)
    {
        std::vector<Kind> next = at;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if ((*this)(x, y) != clear)
                    continue;
                unsigned around = 0;
                for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                    for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                        around |= 1u << (*this)(nx, ny);
                next[std::size_t(y) * width + x] = pick(around);
            }
        at = std::move(next);
    }
    static bool has(unsigned around, Kind kind) { return (around & (1u << kind)) != 0; }

    // Each clear pixel that no path of clear pixels (side by side, not corner to corner) joins to
    // the square's edge becomes `kind`.
    void fillEnclosed(Kind kind)
    {
        std::vector<bool> open(at.size(), false);
        std::vector<std::pair<int, int>> pending;
        const auto reach = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= width || y >= height || (*this)(x, y) != clear)
                return;
            const std::size_t i = std::size_t(y) * width + x;
            if (open[i])
                return;
            open[i] = true;
            pending.emplace_back(x, y);
        };
        for (int x = 0; x < width; ++x) {
            reach(x, 0);
            reach(x, height - 1);
        }
        for (int y = 0; y < height; ++y) {
            reach(0, y);
            reach(width - 1, y);
        }
        while (!pending.empty()) {
            const auto [x, y] = pending.back();
            pending.pop_back();
            reach(x - 1, y);
            reach(x + 1, y);
            reach(x, y - 1);
            reach(x, y + 1);
        }
        for (std::size_t i = 0; i < at.size(); ++i)
            if (at[i] == clear && !open[i])
                at[i] = kind;
    }

    // Paints each ring pixel in its colour.
    void paint(QImage& image, const std::function<std::optional<QRgb>(Kind)>& colorOf)
    {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                if (const auto color = colorOf((*this)(x, y)))
                    row[x] = *color;
        }
    }
};

// How much finer a square is drawn to tell each pixel's ink: a soft edge a quarter pixel wide at
// most, every shape of the meter then has pieces its ink covers whole.
constexpr int inkFineness = 4;

// Lays a one-pixel rim of `label` around the ink whose body does not read 3:1 on `panel` by itself
// (a faint track, an amber bar on a light panel), never beside ink that does: a pixel is that ink
// when any piece of it reads in `fine` (the square drawn inkFineness times finer), however little of
// the pixel its shape covers, so the soft edge of a glyph or a bar stays with its body; and faint
// ink beside it is where the two blend, which takes no rim either.
void addRim(QImage& image, const QImage& fine, const design::Color& label, const design::Color& panel)
{
    Kinds kinds(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            bool reading = false;
            for (int fy = y * inkFineness; fy < (y + 1) * inkFineness && !reading; ++fy) {
                const auto* fineRow = reinterpret_cast<const QRgb*>(fine.constScanLine(fy));
                for (int fx = x * inkFineness; fx < (x + 1) * inkFineness && !reading; ++fx)
                    reading = qAlpha(fineRow[fx]) >= inkFloor &&
                              design::Color::contrast(shownOn(fineRow[fx], panel), panel) >= 3;
            }
            if (reading)
                kinds(x, y) = reads;
            else if (qAlpha(row[x]) >= inkFloor)
                kinds(x, y) = faint;
        }
    }
    Kinds blended = kinds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (kinds(x, y) == faint)
                for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, image.height() - 1); ++ny)
                    for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, image.width() - 1); ++nx)
                        if (kinds(nx, ny) == reads)
                            blended(x, y) = reads;
    blended.ring([](unsigned around) {
        return Kinds::has(around, faint) && !Kinds::has(around, reads) ? rim : clear;
    });
    const QRgb color = design::toQColor(label).rgba();
    blended.paint(image, [color](Kind kind) { return kind == rim ? std::optional(color) : std::nullopt; });
}

// Makes every shape opaque as drawn on black and rings it: white beside dark ink, black beside
// pale ink, black and then white beside ink between. Whatever the panel's grey, each outline then
// has ink and a ring, or a black and a white ring, next to each other, and one of them reads 3:1 on
// it. What the ink encloses (inside a circle, a glyph's counter) is black: rings laid inwards as
// well would fill it with circles.
void addHalo(QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    // What each pixel shows on black; none where it is a soft fringe.
    std::vector<double> luminance(std::size_t(width) * height, -1);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            if (qAlpha(pixel) < inkFloor) {
                row[x] = 0;
                continue;
            }
            // Premultiplied channels are the colour the pixel shows on black.
            row[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), 255);
            luminance[std::size_t(y) * width + x] = shownOn(pixel, design::Color::black()).luminance();
        }
    }
    // A pixel's ink is the lightest beside it: the edge of a thin light line is darker than the
    // line, which is within reach of its ring all the same.
    Kinds kinds(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (luminance[std::size_t(y) * width + x] < 0)
                continue;
            double lightest = 0;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                    lightest = std::max(lightest, luminance[std::size_t(ny) * width + nx]);
            kinds(x, y) = lightest <= darkestRingedByWhite  ? darkInk
                          : lightest >= lightestRingedByBlack ? paleInk
                                                              : midInk;
        }
    kinds.fillEnclosed(hole);
    kinds.ring([](unsigned around) {
        if (Kinds::has(around, midInk))
            return blackRingRinged;
        if (Kinds::has(around, paleInk))
            return blackRing;
        return Kinds::has(around, darkInk) ? whiteRing : clear;
    });
    kinds.ring([](unsigned around) { return Kinds::has(around, blackRingRinged) ? whiteRing : clear; });
    kinds.paint(image, [](Kind kind) -> std::optional<QRgb> {
        if (kind == hole || kind == blackRing || kind == blackRingRinged)
            return qRgba(0, 0, 0, 255);
        if (kind == whiteRing)
            return qRgba(255, 255, 255, 255);
        return std::nullopt;
    });
}

} // namespace

design::Color MeterInk::resolve(const design::Color& labelColor) const
{
    if (fixed)
        return *fixed;
    design::Color color = labelColor;
    color.alpha = labelAlpha;
    return color;
}

QImage MeterImage::render(double scale, const design::Color& label) const
{
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1;
    const int width = std::max(1, static_cast<int>(std::ceil(size.width() * scale - 1e-9)));
    const int height = std::max(1, static_cast<int>(std::ceil(size.height() * scale - 1e-9)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    if (draw) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        draw(painter, label);
    }
    return image;
}

QImage MeterImage::drawSquare(int side, const design::Color& label, int inset, int fineness) const
{
    side = std::max(side, 1);
    QImage square(side * fineness, side * fineness, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    const double room = side - 2 * inset;
    if (draw && size.width() > 0 && size.height() > 0 && room > 0) {
        const double scale = room / std::max(size.width(), size.height());
        QPainter painter(&square);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(fineness, fineness);
        painter.translate(std::round((side - size.width() * scale) / 2), std::round((side - size.height() * scale) / 2));
        painter.scale(scale, scale);
        draw(painter, label);
    }
    return square;
}

QImage MeterImage::renderSquare(int side, const design::Color& label, int inset) const
{
    return drawSquare(side, label, inset).convertToFormat(QImage::Format_ARGB32);
}

QImage MeterImage::renderTraySquare(int side, const design::Color& label,
                                    const std::optional<design::Color>& panel) const
{
    // Drawn inside the rings, which the square's edge would cut.
    QImage square = drawSquare(side, label, traySquareInset(panel));
    if (panel)
        addRim(square, drawSquare(side, label, traySquareInset(panel), inkFineness), label, *panel);
    else
        addHalo(square);
    return square.convertToFormat(QImage::Format_ARGB32);
}

} // namespace tarnwick::menubar
