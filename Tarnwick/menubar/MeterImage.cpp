#include "menubar/MeterImage.h"

#include "design/QtConversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarnwick::menubar {

namespace {

// The faintest ink the meter uses (a track); a pixel this opaque counts as fully drawn when
// the rim is laid around the shapes.
constexpr double faintestInk = 0.18;
constexpr double rimGain = 4;

// WCAG relative luminance of a colour given as 0…1 sRGB channels.
double luminance(double red, double green, double blue)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

// Whether a pixel is mostly ink that stands out 3:1 from both black and white (a stroke in the
// label colour, not a faint track nor the soft fringe of a shape).
bool readsOnBlackAndWhite(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    if (alpha < 128)
        return false;
    const double l = luminance(qRed(pixel) / double(alpha), qGreen(pixel) / double(alpha), qBlue(pixel) / double(alpha));
    return (l + 0.05) / 0.05 >= 3 && 1.05 / (l + 0.05) >= 3;
}

// Lays `edge` under the image around the shapes that do not read on black and on white by
// themselves (a faint track), one pixel wide; never next to ink that does (a glyph, a stroke in the
// label colour, and their soft fringes).
void addRim(QImage& image, const QColor& edge)
{
    const int width = image.width();
    const int height = image.height();
    const auto at = [width](int x, int y) { return std::size_t(y) * width + x; };
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    std::vector<double> drawn(std::size_t(width) * height);
    std::vector<bool> reads(drawn.size());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            drawn[at(x, y)] = std::min(1.0, qAlpha(row[x]) / 255.0 / faintestInk);
            reads[at(x, y)] = readsOnBlackAndWhite(row[x]);
        }
    }
    const auto besideReadable = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inside(x + dx, y + dy) && reads[at(x + dx, y + dy)])
                    return true;
        return false;
    };
    // Faint ink away from readable ink is what needs the rim.
    std::vector<double> faint(drawn.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            faint[at(x, y)] = besideReadable(x, y) ? 0 : drawn[at(x, y)];
    const double edgeAlpha = edge.alphaF();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (besideReadable(x, y))
                continue;
            double near = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx != 0 || dy != 0) && inside(x + dx, y + dy))
                        near = std::max(near, faint[at(x + dx, y + dy)]);
            // Strengthened, so that an edge falling inside a pixel still leaves a nearly opaque
            // rim pixel next to it rather than two faint ones.
            const double rim = std::min(1.0, rimGain * near) * (1 - drawn[at(x, y)]) * edgeAlpha;
            if (rim <= 0)
                continue;
            // The pixel (premultiplied) over the rim colour.
            const QRgb pixel = row[x];
            const double keep = 1 - qAlpha(pixel) / 255.0;
            const auto blend = [&](int over, int under) { return int(std::lround(over + under * rim * keep)); };
            row[x] = qRgba(blend(qRed(pixel), edge.red()), blend(qGreen(pixel), edge.green()),
                           blend(qBlue(pixel), edge.blue()), int(std::lround(qAlpha(pixel) + 255 * rim * keep)));
        }
    }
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

QImage MeterImage::renderSquare(int side, const design::Color& label, std::optional<design::Color> edge) const
{
    side = std::max(side, 1);
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    if (draw && size.width() > 0 && size.height() > 0) {
        const double scale = side / std::max(size.width(), size.height());
        QPainter painter(&square);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(std::round((side - size.width() * scale) / 2), std::round((side - size.height() * scale) / 2));
        painter.scale(scale, scale);
        draw(painter, label);
    }
    if (edge)
        addRim(square, design::toQColor(*edge));
    return square.convertToFormat(QImage::Format_ARGB32);
}

} // namespace tarnwick::menubar
