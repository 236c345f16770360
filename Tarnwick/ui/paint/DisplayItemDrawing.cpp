#include "ui/paint/DisplayItemDrawing.h"

#include "ui/Identity.h"
#include "ui/Paint.h"
#include "ui/paint/DisplayListDamage.h"
#include "ui/paint/RoundedRectPieces.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnwick::ui {
namespace {

constexpr int rowsPerBlend = 64;

// out = (a·wa + b·wb + d·wd + 128) / 256 in each channel, the weights summing to 256.
void mixRow(QRgb* out, const QRgb* a, const QRgb* b, const QRgb* d, int width, int wa, int wb, int wd)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(wa)), vb = _mm_set1_epi16(short(wb)), vd = _mm_set1_epi16(short(wd));
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const auto weigh = [&](__m128i pa, __m128i pb, __m128i pd) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(pa, va), _mm_mullo_epi16(pb, vb));
        return _mm_srli_epi16(_mm_add_epi16(sum, _mm_add_epi16(_mm_mullo_epi16(pd, vd), half)), 8);
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i pd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i lo =
            weigh(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero), _mm_unpacklo_epi8(pd, zero));
        const __m128i hi =
            weigh(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero), _mm_unpackhi_epi8(pd, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < width; ++x) {
        QRgb mixed = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const auto channel = [shift](QRgb p) { return int(p >> shift & 0xff); };
            mixed |= QRgb((channel(a[x]) * wa + channel(b[x]) * wb + channel(d[x]) * wd + 128) >> 8) << shift;
        }
        out[x] = mixed;
    }
}

// Whether the painter's clip and the region being painted hold every pixel of the device rectangle
// whole; the painter draws in device pixels. Qt keeps a rectangular clip on whole pixels, so a
// rectangle around the target may be fractional; any other shape counts as clipping.
bool coversWholly(const QPainter& painter, const QPaintEngine& engine, const QRect& target)
{
    const QRegion system = engine.systemClip();
    if (!system.isEmpty() && !(QRegion(target) - system).isEmpty())
        return false;
    if (!painter.hasClipping())
        return true;
    const QPainterPath clip = painter.clipPath();
    const QRectF bounds = clip.boundingRect();
    for (int i = 0; i < clip.elementCount(); ++i) {
        const QPainterPath::Element e = clip.elementAt(i);
        if (e.isCurveTo() || (e.x != bounds.left() && e.x != bounds.right()) ||
            (e.y != bounds.top() && e.y != bounds.bottom()))
            return false;
    }
    return bounds.contains(QRectF(target));
}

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

namespace {

bool pixels32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

const QImage* deviceImage32(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    return pixels32(*image) ? image : nullptr;
}

bool blendOpaquePair(QPainter& painter, const QRect& target, const QImage& first, double firstOpacity,
                     const QImage& second, double secondOpacity, std::optional<QRgb> under)
{
    const QImage* device = deviceImage32(painter);
    if (!device || painter.compositionMode() != QPainter::CompositionMode_SourceOver || !pixels32(first) ||
        !pixels32(second) || first.size() != target.size() || second.size() != target.size() ||
        !device->rect().contains(target) || target.isEmpty())
        return false;
    const QPaintEngine& engine = *painter.paintEngine();
    // The first over the device, then the second over that: d' = b·s + (a·f + (1-a)·d)·(1-s).
    const double a = std::clamp(firstOpacity, 0.0, 1.0), b = std::clamp(secondOpacity, 0.0, 1.0);
    const int wb = int(std::lround(b * 256));
    const int wa = std::min(int(std::lround(a * (1 - b) * 256)), 256 - wb);
    const int wd = 256 - wa - wb;
    painter.save();
    drawInDevicePixels(painter);
    if (coversWholly(painter, engine, target)) {
        // Nothing clips a pixel of the target: the mix is written into the device in place. The
        // device's pixels are reached without detaching the image the engine paints into.
        const std::vector<QRgb> underRow(under ? std::size_t(target.width()) : 0, under.value_or(0));
        for (int y = 0; y < target.height(); ++y) {
            auto* row =
                const_cast<QRgb*>(reinterpret_cast<const QRgb*>(device->constScanLine(target.y() + y))) + target.x();
            mixRow(row, reinterpret_cast<const QRgb*>(first.constScanLine(y)),
                   reinterpret_cast<const QRgb*>(second.constScanLine(y)), under ? underRow.data() : row,
                   target.width(), wa, wb, wd);
        }
        painter.restore();
        return true;
    }
    if (under) {
        painter.restore();
        return false;
    }
    // Else the mix goes through a slab that Qt copies into place, so that its clips hold.
    QImage slab(target.width(), std::min(rowsPerBlend, target.height()), device->format());
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = 0; y < target.height(); y += rowsPerBlend) {
        const int rows = std::min(rowsPerBlend, target.height() - y);
        for (int r = 0; r < rows; ++r)
            mixRow(reinterpret_cast<QRgb*>(slab.scanLine(r)), reinterpret_cast<const QRgb*>(first.constScanLine(y + r)),
                   reinterpret_cast<const QRgb*>(second.constScanLine(y + r)),
                   reinterpret_cast<const QRgb*>(device->constScanLine(target.y() + y + r)) + target.x(),
                   target.width(), wa, wb, wd);
        painter.drawImage(QPoint(target.x(), target.y() + y), slab, QRect(0, 0, target.width(), rows));
    }
    painter.restore();
    return true;
}

} // namespace tarnwick::ui
