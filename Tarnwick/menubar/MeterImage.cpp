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

// Lays `edge` under the image wherever a drawn pixel is next to one that is not (8 neighbours).
void addRim(QImage& image, const QColor& edge)
{
    const int width = image.width();
    const int height = image.height();
    std::vector<double> drawn(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            drawn[std::size_t(y) * width + x] = std::min(1.0, qAlpha(row[x]) / 255.0 / faintestInk);
    }
    const double edgeAlpha = edge.alphaF();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double near = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < width && ny < height)
                        near = std::max(near, drawn[std::size_t(ny) * width + nx]);
                }
            const double rim = near * (1 - drawn[std::size_t(y) * width + x]) * edgeAlpha;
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
