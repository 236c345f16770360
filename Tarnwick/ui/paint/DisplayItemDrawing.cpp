#include "ui/paint/DisplayItemDrawing.h"

#include "ui/Identity.h"
#include "ui/Paint.h"
#include "ui/paint/DisplayListDamage.h"
#include "ui/paint/RoundedRectPieces.h"

#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {

QPen penFor(const StrokeOp& op)
{
    QPen pen(brushFor(op.paint, op.rect), op.style.lineWidth);
    switch (op.style.cap) {
    case StrokeStyle::Cap::butt:
        pen.setCapStyle(Qt::FlatCap);
        break;
    case StrokeStyle::Cap::round:
        pen.setCapStyle(Qt::RoundCap);
        break;
    case StrokeStyle::Cap::square:
        pen.setCapStyle(Qt::SquareCap);
        break;
    }
    switch (op.style.join) {
    case StrokeStyle::Join::miter:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    case StrokeStyle::Join::round:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case StrokeStyle::Join::bevel:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    }
    // Qt's mitre limit is in half line widths.
    pen.setMiterLimit(op.style.miterLimit / 2);
    if (!op.style.dash.empty() && op.style.lineWidth > 0) {
        QList<qreal> pattern;
        for (double d : op.style.dash)
            pattern.push_back(std::max(d, 0.0) / op.style.lineWidth);
        pen.setDashPattern(pattern);
    }
    return pen;
}

// The whole pixels inside a rectangle.
QRect wholePixelsInside(const QRectF& rect)
{
    const QPoint topLeft(int(std::ceil(rect.left())), int(std::ceil(rect.top())));
    const QPoint bottomRight(int(std::floor(rect.right())), int(std::floor(rect.bottom())));
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

} // namespace

QRectF extentOf(const DisplayItem& item)
{
    if (const auto* fill = std::get_if<FillOp>(&item))
        return fill->shape.drawnRect(fill->rect);
    if (const auto* stroke = std::get_if<StrokeOp>(&item)) {
        const double half = stroke->style.lineWidth / 2 + 1;
        return stroke->shape.drawnRect(stroke->rect).adjusted(-half, -half, half, half);
    }
    if (const auto* text = std::get_if<TextOp>(&item))
        return text->frame.adjusted(-2, -2, 2, 2);
    if (const auto* image = std::get_if<ImageOp>(&item))
        return image->frame;
    if (const auto* symbol = std::get_if<SymbolOp>(&item))
        return symbol->frame;
    return {};
}

void paintFill(QPainter& painter, const FillOp& op)
{
    if (op.shape.kind() == Shape::Kind::rectangle && op.paint.color() &&
        paintAlignedRectangle(painter, op.shape.drawnRect(op.rect), *op.paint.color()))
        return;
    painter.fillPath(op.shape.pathIn(op.rect), brushFor(op.paint, op.shape.drawnRect(op.rect)));
}

void paintStroke(QPainter& painter, const StrokeOp& op)
{
    painter.strokePath(op.shape.pathIn(op.rect), penFor(op));
}

void paintImageSource(QPainter& painter, const ImageOp& op, RenderCache& cache)
{
    const auto made = [&](const QTransform& toImage, const QSize& size) {
        const std::uint64_t key = hashMapping(hashRect(op.source->fingerprint(), op.frame), toImage, size);
        return cache.image(key, [&] { return op.source->image(op.frame, toImage, size); });
    };
    const QTransform device = painter.deviceTransform();
    if (scalesOnly(device)) {
        const QRect area = device.mapRect(op.frame).toAlignedRect();
        if (area.isEmpty())
            return;
        const QImage image = made(device * QTransform::fromTranslate(-area.x(), -area.y()), area.size());
        painter.save();
        drawInDevicePixels(painter);
        drawImageInRows(painter, area.topLeft(), image);
        painter.restore();
        return;
    }
    const double scale = std::max(1.0, std::ceil(std::sqrt(std::abs(device.determinant()))));
    const QSize size(int(std::ceil(op.frame.width() * scale)), int(std::ceil(op.frame.height() * scale)));
    if (size.isEmpty())
        return;
    const QTransform toImage = QTransform::fromTranslate(-op.frame.x(), -op.frame.y()) *
                               QTransform::fromScale(size.width() / op.frame.width(), size.height() / op.frame.height());
    painter.drawImage(op.frame, made(toImage, size));
}

bool scalesOnly(const QTransform& device)
{
    return device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
}

std::optional<QRegion> keptByClip(const QTransform& device, const QRegion& clip)
{
    if (!scalesOnly(device))
        return std::nullopt;
    QRegion kept;
    for (const QRect& rect : clip)
        kept += wholePixelsInside(device.mapRect(QRectF(rect))).adjusted(1, 1, -1, -1);
    return kept;
}

std::uint64_t alphaHash(const QImage& layer)
{
    const int width = layer.width(), height = layer.height();
    std::uint64_t h = mixIdentity(0x616c706861ull, std::uint64_t(width) << 32 | unsigned(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        std::uint64_t packed = 0;
        int n = 0;
        for (int x = 0; x < width; ++x) {
            packed = packed << 8 | qAlpha(row[x]);
            if (++n == 8) {
                h = mixIdentity(h, packed);
                packed = 0;
                n = 0;
            }
        }
        h = mixIdentity(h, packed ^ std::uint64_t(n) << 60);
    }
    return h;
}

bool everyPixelOpaque(const QImage& layer, const QRect& part)
{
    if (layer.format() != QImage::Format_ARGB32_Premultiplied || part.isEmpty() || !layer.rect().contains(part))
        return false;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y)) + part.left();
        QRgb all = ~QRgb(0);
        for (int x = 0; x < part.width(); ++x)
            all &= row[x];
        if (qAlpha(all) != 255)
            return false;
    }
    return true;
}

QImage opaqueView(const QImage& layer, const QRect& part)
{
    const uchar* first = layer.constScanLine(part.top()) + std::size_t(part.left()) * 4;
    return QImage(first, part.width(), part.height(), layer.bytesPerLine(), QImage::Format_RGB32);
}

} // namespace tarnwick::ui
