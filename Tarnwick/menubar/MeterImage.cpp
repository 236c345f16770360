#include "menubar/MeterImage.h"

#include "design/QtConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

// Calls `visit` with each piece of `fine` (the square drawn inkFineness times finer) within the
// pixel (x, y), and `reach` pieces beyond it on each side.
template <typename Visit>
void forEachPiece(const QImage& fine, int x, int y, int reach, const Visit& visit)
{
    const int top = std::max(y * inkFineness - reach, 0);
    const int bottom = std::min((y + 1) * inkFineness + reach, fine.height());
    const int left = std::max(x * inkFineness - reach, 0);
    const int right = std::min((x + 1) * inkFineness + reach, fine.width());
    for (int fy = top; fy < bottom; ++fy) {
        const auto* row = reinterpret_cast<const QRgb*>(fine.constScanLine(fy));
        for (int fx = left; fx < right; ++fx)
            visit(fx, fy, row[fx]);
    }
}

// Lays a one-pixel rim of `label` around the ink whose body does not read 3:1 on `panel` by itself
// (a faint track, an amber bar on a light panel), all along it up to where ink that reads covers it
// (the ring's arc, a bar's fill), and never around ink that reads. Told from `fine`: a piece reads
// when it is ink that reads on the panel, and is faint when it is ink that does not and lies clear
// of reading ink, whose soft edge it would otherwise be. A pixel half of whose pieces are faint is
// faint ink, and the rim goes over one with fewer, so the rim runs close and straight along every
// faint edge; else a pixel with a piece that reads, or that blends faint ink with reading ink, reads
// however little of it the shape covers, so the soft edge of a glyph or a bar stays with its body.
void addRim(QImage& image, const QImage& fine, const design::Color& label, const design::Color& panel)
{
    enum class Piece : std::uint8_t
    {
        clear,
        reads,
        faint
    };
    // A square has few colours but at its soft edges: each is weighed once.
    std::unordered_map<QRgb, Piece> weighed;
    std::vector<Piece> pieces(std::size_t(fine.width()) * fine.height(), Piece::clear);
    for (int fy = 0; fy < fine.height(); ++fy) {
        const auto* row = reinterpret_cast<const QRgb*>(fine.constScanLine(fy));
        for (int fx = 0; fx < fine.width(); ++fx) {
            if (qAlpha(row[fx]) < inkFloor)
                continue;
            auto [known, added] = weighed.try_emplace(row[fx], Piece::faint);
            if (added && design::Color::contrast(shownOn(row[fx], panel), panel) >= 3)
                known->second = Piece::reads;
            pieces[std::size_t(fy) * fine.width() + fx] = known->second;
        }
    }
    const auto piece = [&](int fx, int fy) { return pieces[std::size_t(fy) * fine.width() + fx]; };
    const auto besideReading = [&](int fx, int fy) {
        for (int ny = std::max(fy - 1, 0); ny <= std::min(fy + 1, fine.height() - 1); ++ny)
            for (int nx = std::max(fx - 1, 0); nx <= std::min(fx + 1, fine.width() - 1); ++nx)
                if (piece(nx, ny) == Piece::reads)
                    return true;
        return false;
    };
    Kinds kinds(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            bool reading = false;
            int faintBody = 0; // faint pieces clear of reading ink
            forEachPiece(fine, x, y, 0, [&](int fx, int fy, QRgb) {
                if (piece(fx, fy) == Piece::reads || (piece(fx, fy) == Piece::faint && besideReading(fx, fy)))
                    reading = true;
                else if (piece(fx, fy) == Piece::faint)
                    ++faintBody;
            });
            // Letters may lie a little apart in the finer square (hinted at its own size): a pixel
            // that shows next to nothing is no faint ink, whatever its pieces.
            if (2 * faintBody >= inkFineness * inkFineness && 2 * qAlpha(image.pixel(x, y)) >= inkFloor)
                kinds(x, y) = faint;
            else if (reading)
                kinds(x, y) = reads;
        }
    kinds.ring([](unsigned around) { return Kinds::has(around, faint) ? rim : clear; });
    const QRgb color = design::toQColor(label).rgba();
    kinds.paint(image, [color](Kind kind) { return kind == rim ? std::optional(color) : std::nullopt; });
}

// Makes every shape opaque as drawn on black and rings it: white beside dark ink, black beside
// pale ink, black and then white beside ink between. Whatever the panel's grey, each outline then
// has ink and a ring, or a black and a white ring, next to each other, and one of them reads 3:1 on
// it. What the ink encloses (inside a circle, a glyph's counter) is black: rings laid inwards as
// well would fill it with circles.
//
// Ink is told shape by shape, so that a ring goes all round a shape or not at all: a pixel belongs
// to the shape of the most opaque piece of `fine` in and around it (a soft edge to its body, the
// track beside the arc to the arc). A pixel is pale or dark by the lightest of its shape within two
// pixels, since a ring reads with ink that near; and a shape of which any pixel is between takes
// both rings all round (at small sizes a pale glyph's soft corners are between, and so is a thin
// stroke all through).
void addHalo(QImage& image, const QImage& fine)
{
    const int width = image.width();
    const int height = image.height();
    const auto at = [width](int x, int y) { return std::size_t(y) * width + x; };
    // What each pixel shows on black, and its shape; none where it is a soft fringe.
    std::vector<double> luminance(std::size_t(width) * height, -1);
    std::vector<QRgb> shape(luminance.size(), 0);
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
            luminance[at(x, y)] = shownOn(pixel, design::Color::black()).luminance();
            forEachPiece(fine, x, y, inkFineness, [&](int, int, QRgb piece) {
                if (qAlpha(piece) > qAlpha(shape[at(x, y)]))
                    shape[at(x, y)] = piece;
            });
        }
    }
    Kinds kinds(width, height);
    std::unordered_set<QRgb> shapesBetween;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (luminance[at(x, y)] < 0)
                continue;
            double lightest = 0;
            for (int ny = std::max(y - 2, 0); ny <= std::min(y + 2, height - 1); ++ny)
                for (int nx = std::max(x - 2, 0); nx <= std::min(x + 2, width - 1); ++nx)
                    if (shape[at(nx, ny)] == shape[at(x, y)])
                        lightest = std::max(lightest, luminance[at(nx, ny)]);
            kinds(x, y) = lightest <= darkestRingedByWhite  ? darkInk
                          : lightest >= lightestRingedByBlack ? paleInk
                                                              : midInk;
            if (kinds(x, y) == midInk)
                shapesBetween.insert(shape[at(x, y)]);
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (luminance[at(x, y)] >= 0 && shapesBetween.contains(shape[at(x, y)]))
                kinds(x, y) = midInk;
    kinds.fillEnclosed(hole);
    kinds.ring([](unsigned around) {
        if (Kinds::has(around, midInk))
            return blackRingRinged;
        if (Kinds::has(around, paleInk))
            return blackRing;
        return Kinds::has(around, darkInk) ? whiteRing : clear;
    });
    // A notch that the first rings close (between two letters, under a letter's arch) is black too:
    // a white ring laid in it would be a stray stroke inside the outline.
    kinds.fillEnclosed(hole);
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
    const QImage fine = drawSquare(side, label, traySquareInset(panel), inkFineness);
    if (panel)
        addRim(square, fine, label, *panel);
    else
        addHalo(square, fine);
    return square.convertToFormat(QImage::Format_ARGB32);
}

} // namespace tarnwick::menubar
