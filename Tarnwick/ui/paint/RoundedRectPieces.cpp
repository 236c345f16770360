#include "ui/paint/RoundedRectPieces.h"

#include "design/QtConversion.h"
#include "ui/Identity.h"

#include <QPainterPath>
#include <cmath>
#include <vector>

namespace tarnwick::ui {
namespace {

// Qt hands fills of many rows to a thread pool, which costs far more than it saves for the thin
// or middling areas drawn here; slabs of at most this many rows stay on the painting thread.
constexpr int rowsPerSlab = 64;

// Splits [from, to) into whole pixels: a partial first pixel, the whole ones and a partial last
// one, each with the fraction of it that is covered.
struct PixelRun
{
    int begin;
    int end;
    double coverage;
};

std::vector<PixelRun> pixelRuns(double from, double to)
{
    std::vector<PixelRun> runs;
    const int first = int(std::floor(from)), last = int(std::ceil(to));
    if (last - first <= 1) {
        runs.push_back({first, last, to - from});
        return runs;
    }
    runs.push_back({first, first + 1, first + 1 - from});
    if (last - 1 > first + 1)
        runs.push_back({first + 1, last - 1, 1});
    runs.push_back({last - 1, last, to - (last - 1)});
    return runs;
}

// Fills a device-pixel rectangle with whole-pixel fills only: edge pixels at their coverage,
// rows in slabs. Needs the painter's antialiasing off.
void fillRows(QPainter& painter, const QRectF& rect, const QColor& color)
{
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return;
    for (const auto& column : pixelRuns(rect.left(), rect.right())) {
        for (const auto& row : pixelRuns(rect.top(), rect.bottom())) {
            const double coverage = std::min(column.coverage * row.coverage, 1.0);
            if (!(coverage > 0))
                continue;
            QColor c = color;
            c.setAlphaF(float(color.alphaF() * coverage));
            for (int y = row.begin; y < row.end; y += rowsPerSlab)
                painter.fillRect(QRect(column.begin, y, column.end - column.begin, std::min(rowsPerSlab, row.end - y)),
                                 c);
        }
    }
}

// A solid colour at a coverage, per channel as the raster engine blends a solid fill's partly
// covered pixels onto transparent ones.
QRgb atCoverage(QRgb solid, unsigned coverage)
{
    QRgb result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned v = ((solid >> shift) & 0xff) * coverage;
        result |= (((v + (v >> 8) + 0x80) >> 8) & 0xff) << shift;
    }
    return result;
}

// A corner in a colour from its coverage (the corner filled in opaque white): the pixels of
// filling its path in that colour, without rasterising the path again for each colour.
QImage tinted(const QImage& coverage, const QColor& color)
{
    const QRgb solid = qPremultiply(color.rgba64()).toArgb32();
    QImage piece(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < piece.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x)
            to[x] = atCoverage(solid, unsigned(qAlpha(from[x])));
    }
    return piece;
}

} // namespace

void drawInDevicePixels(QPainter& painter)
{
    // The device transform is the world transform followed by the window's offset and the pixel
    // ratio; a world transform of device⁻¹ · world leaves only the identity.
    painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
}

std::optional<QRect> wholeDevicePixels(const QPainter& painter, const QRectF& rect)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || !(device.m11() > 0) || !(device.m22() > 0))
        return std::nullopt;
    const QRectF drawn = device.mapRect(rect);
    const auto aligned = [](double v) { return std::isfinite(v) && std::abs(v - std::round(v)) < 1e-9; };
    if (!aligned(drawn.left()) || !aligned(drawn.top()) || !aligned(drawn.right()) || !aligned(drawn.bottom()))
        return std::nullopt;
    return QRect(QPoint(int(std::round(drawn.left())), int(std::round(drawn.top()))),
                 QPoint(int(std::round(drawn.right())) - 1, int(std::round(drawn.bottom())) - 1));
}

bool paintAlignedRectangle(QPainter& painter, const QRectF& rect, const design::Color& color)
{
    const auto whole = wholeDevicePixels(painter, rect);
    if (!whole)
        return false;
    const QRect pixels = *whole;
    if (pixels.isEmpty())
        return true;
    const QColor qcolor = design::toQColor(color);
    painter.save();
    drawInDevicePixels(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = pixels.top(); y <= pixels.bottom(); y += rowsPerSlab)
        painter.fillRect(QRect(pixels.left(), y, pixels.width(), std::min(rowsPerSlab, pixels.bottom() + 1 - y)), qcolor);
    painter.restore();
    return true;
}

void drawImageInRows(QPainter& painter, const QPoint& at, const QImage& image)
{
    for (int y = 0; y < image.height(); y += rowsPerSlab) {
        const int rows = std::min(rowsPerSlab, image.height() - y);
        painter.drawImage(QPoint(at.x(), at.y() + y), image, QRect(0, y, image.width(), rows));
    }
}

// Large rounded rectangles are slow to rasterise as paths. Drawn in device pixels instead:
// four corners from cached images (keyed by their subpixel position) and straight strips
// between them. A stroke (lineWidth > 0) is the band centred on the outline. False when the
// shape or the transform does not suit; the caller then draws the path.
bool paintRoundedRectInPieces(QPainter& painter, const Shape& shape, const QRectF& rect, const design::Color& color,
                              double lineWidth, RenderCache& cache)
{
    if (shape.kind() != Shape::Kind::roundedRectangle)
        return false;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m11() != device.m22())
        return false;
    const double scale = device.m11();
    const QRectF drawn = device.mapRect(shape.drawnRect(rect));
    const double radius = std::max(shape.cornerRadius() - shape.insetAmount(), 0.0) * scale;
    const double band = lineWidth * scale;
    const QRectF outer = drawn.adjusted(-band / 2, -band / 2, band / 2, band / 2);
    const int e = int(std::ceil(1.53 * radius + band + 2));
    // Only worth it, and only exact, for shapes well larger than their corners.
    if (outer.width() < 2 * e + 4 || outer.height() < 2 * e + 4)
        return false;
    const double quantum = 8; // corners are placed to an eighth of a pixel
    const QPoint origins[4] = {
        {int(std::floor(outer.left())), int(std::floor(outer.top()))},
        {int(std::ceil(outer.right())) - e, int(std::floor(outer.top()))},
        {int(std::ceil(outer.right())) - e, int(std::ceil(outer.bottom())) - e},
        {int(std::floor(outer.left())), int(std::ceil(outer.bottom())) - e},
    };
    const QPointF corners[4] = {outer.topLeft(), outer.topRight(), outer.bottomRight(), outer.bottomLeft()};
    const QColor qcolor = design::toQColor(color);
    painter.save();
    drawInDevicePixels(painter);
    for (int c = 0; c < 4; ++c) {
        const QPointF local = corners[c] - QPointF(origins[c]);
        const QPointF snapped(std::round(local.x() * quantum) / quantum, std::round(local.y() * quantum) / quantum);
        std::uint64_t key = mixIdentity(0x636f726e6572ull + std::uint64_t(c), bitsOf(radius));
        key = mixIdentity(key, bitsOf(band) ^ (std::uint64_t(shape.cornerStyle()) << 1));
        key = mixIdentity(key, bitsOf(snapped.x() * 1024 + snapped.y()));
        // A colour that animates (a row's hover) makes a new piece each frame: from the corner's
        // coverage, kept whatever the colour, rather than from its path.
        const auto coverage = [&] {
            return cache.image(key, [&] {
                QImage piece(e, e, QImage::Format_ARGB32_Premultiplied);
                piece.fill(Qt::transparent);
                QPainter p(&piece);
                p.setRenderHint(QPainter::Antialiasing);
                // A shape with its corner `c` at the snapped point, long enough to leave the piece.
                const double span = 2.0 * e + 8;
                const double left = (c == 0 || c == 3) ? snapped.x() : snapped.x() - span;
                const double top = (c == 0 || c == 1) ? snapped.y() : snapped.y() - span;
                const QRectF whole(left, top, span, span);
                const QRectF pathRect = whole.adjusted(band / 2, band / 2, -band / 2, -band / 2);
                const Shape corner = Shape::roundedRectangle(radius / 1.0, shape.cornerStyle());
                if (band > 0) {
                    QPainterPath ring = corner.inset(-band / 2).pathIn(pathRect);
                    ring.addPath(corner.inset(band / 2).pathIn(pathRect));
                    ring.setFillRule(Qt::OddEvenFill);
                    p.fillPath(ring, Qt::white);
                } else {
                    p.fillPath(corner.pathIn(pathRect), Qt::white);
                }
                return piece;
            });
        };
        const QImage image = cache.image(mixIdentity(key, qcolor.rgba64()), [&] { return tinted(coverage(), qcolor); });
        painter.drawImage(origins[c], image);
    }
    const int left = origins[0].x() + e, right = origins[1].x();
    const int top = origins[0].y() + e, bottom = origins[3].y();
    const double l = left, r = right, t = top, b = bottom;
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (band > 0) {
        fillRows(painter, QRectF(l, outer.top(), r - l, band), qcolor);
        fillRows(painter, QRectF(l, outer.bottom() - band, r - l, band), qcolor);
        fillRows(painter, QRectF(outer.left(), t, band, b - t), qcolor);
        fillRows(painter, QRectF(outer.right() - band, t, band, b - t), qcolor);
    } else {
        fillRows(painter, QRectF(l, outer.top(), r - l, t - outer.top()), qcolor);
        fillRows(painter, QRectF(outer.left(), t, outer.width(), b - t), qcolor);
        fillRows(painter, QRectF(l, b, r - l, outer.bottom() - b), qcolor);
    }
    painter.restore();
    return true;
}

} // namespace tarnwick::ui
