#include "ui/DisplayListPainter.h"

#include "design/QtConversion.h"
#include "ui/DisplayListDamage.h"
#include "ui/Identity.h"
#include "ui/RoundedRectPieces.h"
#include "ui/engine/PreparedText.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace tarnwick::ui {
namespace {

QBrush brushFor(const Paint& paint, const QRectF& rect)
{
    if (const auto* color = paint.color())
        return QBrush(design::toQColor(*color));
    const Gradient& g = *paint.gradient();
    auto finite = [](double x) { return std::isfinite(x) ? std::max(x, 0.0) : 0.0; };
    QGradient gradient = g.kind == Gradient::Kind::radial
                             ? QGradient(QRadialGradient(g.center.in(rect), finite(g.endRadius), g.center.in(rect),
                                                         finite(g.startRadius)))
                             : QGradient(QLinearGradient(g.start.in(rect), g.end.in(rect)));
    for (const auto& stop : g.stops)
        gradient.setColorAt(std::clamp(std::isfinite(stop.location) ? stop.location : 0.0, 0.0, 1.0),
                            design::toQColor(stop.color));
    return QBrush(gradient);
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

// How far an item may draw outside its frame (strokes, shadows are handled by the group).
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

std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

class Replayer
{
public:
    Replayer(const DisplayList& list, RenderCache& cache, std::optional<QRectF> exposed)
        : m_items(list.items), m_cache(cache), m_exposed(exposed)
    {
    }

    void paintRange(QPainter& painter, std::size_t begin, std::size_t end)
    {
        for (std::size_t i = begin; i < end; ++i) {
            const auto& item = m_items[i];
            if (const auto* group = std::get_if<GroupOp>(&item)) {
                const std::size_t close = std::min(group->end, end);
                paintGroup(painter, *group, i + 1, close);
                i = close;
                continue;
            }
            if (m_exposed && !exposes(m_toRoot.mapRect(inkExtent(item)), 0))
                continue;
            paintItem(painter, item);
            ++m_painted;
        }
    }

    std::size_t painted() const { return m_painted; }

private:
    bool exposes(const QRectF& rootBounds, double spill) const
    {
        return rootBounds.adjusted(-spill, -spill, spill, spill).intersects(*m_exposed);
    }

    // The ink of a range's items in root coordinates, under a transform to the root.
    QRectF inkBounds(std::size_t begin, std::size_t end, const QTransform& toRoot) const
    {
        QRectF bounds;
        std::vector<std::pair<QTransform, double>> levels{{toRoot, 0.0}};
        for (std::size_t i = begin; i < end; ++i) {
            const auto& item = m_items[i];
            if (const auto* group = std::get_if<GroupOp>(&item)) {
                const QTransform t = group->transform * levels.back().first;
                const double scale = std::sqrt(std::abs(t.determinant()));
                levels.emplace_back(t,
                                    levels.back().second + (group->shadow ? shadowSpill(*group->shadow) * scale : 0));
                continue;
            }
            if (std::holds_alternative<EndGroupOp>(item)) {
                if (levels.size() > 1)
                    levels.pop_back();
                continue;
            }
            const double s = levels.back().second;
            bounds |= levels.back().first.mapRect(inkExtent(item)).adjusted(-s, -s, s, s);
        }
        return bounds;
    }

    void paintItem(QPainter& painter, const DisplayItem& item)
    {
        if (const auto* fill = std::get_if<FillOp>(&item)) {
            paintFill(painter, *fill);
        } else if (const auto* stroke = std::get_if<StrokeOp>(&item)) {
            paintStroke(painter, *stroke);
        } else if (const auto* text = std::get_if<TextOp>(&item)) {
            if (text->layout) {
                painter.setPen(QPen(brushFor(text->paint, text->frame), 1));
                text->layout->draw(painter, text->frame.topLeft());
            }
        } else if (const auto* image = std::get_if<ImageOp>(&item)) {
            painter.drawImage(image->frame, image->image);
        } else if (const auto* symbol = std::get_if<SymbolOp>(&item)) {
            paintSymbol(painter, *symbol);
        }
    }

    void paintStroke(QPainter& painter, const StrokeOp& op)
    {
        if (op.style.dash.empty() && op.paint.color() &&
            paintRoundedRectInPieces(painter, op.shape, op.rect, *op.paint.color(), op.style.lineWidth, m_cache))
            return;
        painter.strokePath(op.shape.pathIn(op.rect), penFor(op));
    }

    void paintFill(QPainter& painter, const FillOp& op)
    {
        if (op.paint.color() && paintRoundedRectInPieces(painter, op.shape, op.rect, *op.paint.color(), 0, m_cache))
            return;
        painter.fillPath(op.shape.pathIn(op.rect), brushFor(op.paint, op.shape.drawnRect(op.rect)));
    }

    void paintSymbol(QPainter& painter, const SymbolOp& op)
    {
        const design::Color tint = op.tint.color()
                                       ? *op.tint.color()
                                       : (op.tint.gradient()->stops.empty() ? design::Color::black()
                                                                            : op.tint.gradient()->stops.front().color);
        QImage raster;
        if (!op.file.empty()) {
            const QTransform device = painter.deviceTransform();
            const double scale = std::sqrt(std::abs(device.determinant()));
            const QSize pixels(int(std::ceil(op.frame.width() * scale)), int(std::ceil(op.frame.height() * scale)));
            raster = m_cache.symbol(op.file, pixels, tint);
        }
        if (raster.isNull()) {
            // A missing symbol draws a small outlined square so the gap is visible.
            const double inset = op.frame.width() * 0.2;
            QPen pen(design::toQColor(tint), std::max(op.frame.width() * 0.08, 1.0));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(op.frame.adjusted(inset, inset, -inset, -inset), 2, 2);
            return;
        }
        painter.drawImage(op.frame, raster);
    }

    QRectF contentBounds(std::size_t begin, std::size_t end) const
    {
        QRectF bounds;
        std::vector<QTransform> transforms{QTransform()};
        for (std::size_t i = begin; i < end; ++i) {
            const auto& item = m_items[i];
            if (const auto* group = std::get_if<GroupOp>(&item)) {
                transforms.push_back(group->transform * transforms.back());
                if (group->shadow) {
                    // Nested shadows spill beyond their content.
                    const QRectF inner = contentBounds(i + 1, std::min(group->end, end));
                    const double spread = group->shadow->radius * 1.5 + 2;
                    bounds |= transforms.back().mapRect(
                        inner.adjusted(-spread, -spread, spread, spread)
                            .translated(std::min(group->shadow->x, 0.0), std::min(group->shadow->y, 0.0)));
                    bounds |= transforms.back().mapRect(inner.adjusted(-spread, -spread, spread, spread)
                                                            .translated(group->shadow->x, group->shadow->y));
                }
                continue;
            }
            if (std::holds_alternative<EndGroupOp>(item)) {
                if (transforms.size() > 1)
                    transforms.pop_back();
                continue;
            }
            bounds |= transforms.back().mapRect(extentOf(item));
        }
        return bounds;
    }

    // Whether a soft clip would change nothing: every item lies inside the clip's straight-edged
    // core, or is the clip's own shape (or that shape inset) filled or stroked inside it.
    bool clipIsRedundant(const GroupOp& group, std::size_t begin, std::size_t end) const
    {
        const Shape& clip = *group.clipShape;
        const QRectF bounds = clip.drawnRect(group.clipRect);
        const double radius = clip.kind() == Shape::Kind::capsule
                                  ? std::min(bounds.width(), bounds.height()) / 2
                                  : std::max(clip.cornerRadius() - clip.insetAmount(), 0.0);
        if (clip.kind() != Shape::Kind::roundedRectangle && clip.kind() != Shape::Kind::capsule)
            return false;
        // The corners of a continuous rounded rectangle reach about 1.53 radii along each edge.
        const double reach = 1.53 * radius;
        const QRectF wide = bounds.adjusted(0, reach, 0, -reach);
        const QRectF tall = bounds.adjusted(reach, 0, -reach, 0);
        auto inside = [&](const QRectF& r) { return wide.contains(r) || tall.contains(r); };
        auto sameShape = [&](const Shape& shape, const QRectF& rect, double grow) {
            return shape.kind() == clip.kind() && shape.cornerRadius() - shape.insetAmount() <= radius + 1e-9 &&
                   shape.insetAmount() - grow >= clip.insetAmount() - 1e-9 && rect == group.clipRect &&
                   shape.cornerStyle() == clip.cornerStyle();
        };
        for (std::size_t i = begin; i < end; ++i) {
            const auto& item = m_items[i];
            if (std::holds_alternative<GroupOp>(item) || std::holds_alternative<EndGroupOp>(item)) {
                const auto* inner = std::get_if<GroupOp>(&item);
                if (inner && (inner->shadow || !inner->transform.isIdentity()))
                    return false;
                continue;
            }
            if (const auto* fill = std::get_if<FillOp>(&item)) {
                if (!sameShape(fill->shape, fill->rect, 0) && !inside(fill->shape.drawnRect(fill->rect)))
                    return false;
            } else if (const auto* stroke = std::get_if<StrokeOp>(&item)) {
                if (!sameShape(stroke->shape, stroke->rect, stroke->style.lineWidth / 2) && !inside(extentOf(item)))
                    return false;
            } else if (!inside(extentOf(item))) {
                return false;
            }
        }
        return true;
    }

    static QPainterPath clipPath(const GroupOp& group) { return group.clipShape->pathIn(group.clipRect); }

    void paintGroup(QPainter& painter, const GroupOp& group, std::size_t begin, std::size_t end)
    {
        int drawing = 0;
        for (std::size_t i = begin; i < end && drawing < 2; ++i)
            if (!std::holds_alternative<GroupOp>(m_items[i]) && !std::holds_alternative<EndGroupOp>(m_items[i]))
                ++drawing;
        const bool softClip = group.clipShape && group.clipAntialiased &&
                              group.clipShape->kind() != Shape::Kind::rectangle && !clipIsRedundant(group, begin, end);
        const bool skipClip =
            group.clipShape && group.clipAntialiased && !softClip && group.clipShape->kind() != Shape::Kind::rectangle;
        const bool nestedGroups =
            std::any_of(m_items.begin() + std::ptrdiff_t(begin), m_items.begin() + std::ptrdiff_t(end),
                        [](const DisplayItem& i) { return std::holds_alternative<GroupOp>(i); });
        const bool layered =
            group.shadow || group.compositing || softClip || (group.opacity < 1 && (drawing > 1 || nestedGroups));
        if (!(group.opacity > 0))
            return;
        if (!layered) {
            const QTransform outer = m_toRoot;
            m_toRoot = group.transform * m_toRoot;
            painter.save();
            painter.setTransform(group.transform, true);
            if (group.clipShape && !skipClip) {
                if (group.clipShape->kind() == Shape::Kind::rectangle)
                    painter.setClipRect(group.clipShape->drawnRect(group.clipRect), Qt::IntersectClip);
                else
                    painter.setClipPath(clipPath(group), Qt::IntersectClip);
            }
            painter.setOpacity(painter.opacity() * group.opacity);
            paintRange(painter, begin, end);
            painter.restore();
            m_toRoot = outer;
            return;
        }
        if (m_exposed) {
            const QTransform toRoot = group.transform * m_toRoot;
            const double spill =
                group.shadow ? shadowSpill(*group.shadow) * std::sqrt(std::abs(toRoot.determinant())) : 0;
            if (!exposes(inkBounds(begin, end, toRoot), spill))
                return;
            // A layer is made whole: its shadow is a blur of all of it, cached by its content.
            auto exposed = std::exchange(m_exposed, std::nullopt);
            paintLayer(painter, group, begin, end);
            m_exposed = exposed;
            return;
        }
        paintLayer(painter, group, begin, end);
    }

    void paintLayer(QPainter& painter, const GroupOp& group, std::size_t begin, std::size_t end)
    {
        // The layer covers the group's content in device pixels, plus room for the shadow's blur.
        // Device pixels as drawn after resetTransform(): a child widget painted into its window
        // keeps its offset there, which deviceTransform() would count a second time.
        const QTransform toDevice = group.transform * painter.combinedTransform();
        QRectF logical = contentBounds(begin, end);
        if (group.clipShape)
            logical &= group.clipShape->drawnRect(group.clipRect).adjusted(-1, -1, 1, 1);
        const double scale = std::sqrt(std::abs(toDevice.determinant()));
        double spread = 0;
        if (group.shadow)
            spread = (group.shadow->radius * 1.5 + 2) * scale;
        QRectF device = toDevice.mapRect(logical).adjusted(-spread, -spread, spread, spread);
        const QRect deviceBounds(0, 0,
                                 painter.device()->width() * int(std::ceil(painter.device()->devicePixelRatioF())),
                                 painter.device()->height() * int(std::ceil(painter.device()->devicePixelRatioF())));
        QRect area = device.toAlignedRect().intersected(
            deviceBounds.adjusted(-int(spread) - 64, -int(spread) - 64, int(spread) + 64, int(spread) + 64));
        if (area.isEmpty())
            return;
        const QTransform toLayer = toDevice * QTransform::fromTranslate(-area.x(), -area.y());
        // The same content drawn the same way into the same size makes the same layer.
        std::uint64_t key = contentFingerprint(m_items, begin, end);
        if (group.clipShape)
            key = hashRect(mixIdentity(key, group.clipShape->hash() ^ (group.clipAntialiased ? 1 : 0)), group.clipRect);
        for (double x : {toLayer.m11(), toLayer.m12(), toLayer.m21(), toLayer.m22(), toLayer.dx(), toLayer.dy()})
            key = mixIdentity(key, bitsOf(x));
        key = mixIdentity(key, std::uint64_t(area.width()) << 32 | std::uint64_t(area.height()));
        key = mixIdentity(key, std::uint64_t(painter.renderHints().toInt()));
        // One flat fill under a shadow alone draws the same pixels straight onto the target as
        // through a layer (images and glyphs do not): only its shadow needs the layer.
        std::size_t drawing = 0;
        bool fillsOnly = true;
        for (std::size_t i = begin; i < end; ++i) {
            const auto* fill = std::get_if<FillOp>(&m_items[i]);
            fillsOnly = fillsOnly && fill && fill->paint.color();
            if (!std::holds_alternative<GroupOp>(m_items[i]) && !std::holds_alternative<EndGroupOp>(m_items[i]))
                ++drawing;
        }
        const bool direct = group.shadow && !group.clipShape && !group.compositing && group.opacity == 1 &&
                            painter.opacity() == 1 && drawing == 1 && fillsOnly;
        const std::size_t painted = m_painted;
        std::optional<QImage> layer;
        bool made = false;
        auto theLayer = [&]() -> const QImage& {
            if (!layer && direct)
                layer = makeLayer(painter, group, begin, end, area, toLayer);
            if (!layer)
                layer = m_cache.layer(key, [&] {
                    made = true;
                    return makeLayer(painter, group, begin, end, area, toLayer);
                });
            return *layer;
        };
        const double dpr = painter.device()->devicePixelRatioF();
        painter.save();
        painter.resetTransform();
        painter.scale(1 / dpr, 1 / dpr); // device pixels
        painter.setOpacity(painter.opacity() * group.opacity);
        if (group.shadow && group.shadow->color.alpha > 0) {
            // The blur depends on the layer's coverage alone: a layer made anew (a readout whose
            // text changed) is known by its alpha, so that the same outline reuses its blur.
            std::uint64_t shadowKey = key;
            if (!direct && !theLayer().isNull() && made)
                shadowKey = alphaHash(*layer);
            const auto& s = *group.shadow;
            shadowKey = mixIdentity(mixIdentity(shadowKey, bitsOf(s.radius)), bitsOf(scale));
            shadowKey = mixIdentity(shadowKey, bitsOf(s.color.red + 2 * s.color.green + 4 * s.color.blue));
            shadowKey = mixIdentity(shadowKey, bitsOf(s.color.alpha));
            const QImage shadow =
                m_cache.image(shadowKey, [&] { return blurredShadow(theLayer(), *group.shadow, scale); });
            const QPoint offset(int(std::lround(group.shadow->x * scale)), int(std::lround(group.shadow->y * scale)));
            drawImageInRows(painter, area.topLeft() + offset, shadow);
        }
        if (!direct)
            drawImageInRows(painter, area.topLeft(), theLayer());
        painter.restore();
        if (direct) {
            painter.save();
            painter.setTransform(group.transform, true);
            paintRange(painter, begin, end);
            painter.restore();
        }
        // Items drawn from a kept layer count as painted all the same.
        m_painted = painted + drawing;
    }

    QImage makeLayer(QPainter& painter, const GroupOp& group, std::size_t begin, std::size_t end, const QRect& area,
                     const QTransform& toLayer)
    {
        QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.setRenderHints(painter.renderHints());
            p.setTransform(toLayer);
            paintRange(p, begin, end);
        }
        if (group.clipShape) {
            // Keep the layer only where the clip's (soft-edged) mask covers it.
            QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            {
                QPainter m(&mask);
                m.setRenderHint(QPainter::Antialiasing, group.clipAntialiased);
                m.setTransform(toLayer);
                m.fillPath(clipPath(group), Qt::black);
            }
            QPainter p(&layer);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, mask);
        }
        return layer;
    }

    static std::uint64_t alphaHash(const QImage& layer)
    {
        std::uint64_t h = mixIdentity(0x616c706861ull, std::uint64_t(layer.width()) << 32 | unsigned(layer.height()));
        for (int y = 0; y < layer.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            std::uint64_t packed = 0;
            int n = 0;
            for (int x = 0; x < layer.width(); ++x) {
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

    static QImage blurredShadow(const QImage& layer, const ShadowStyle& style, double scale);

    const std::vector<DisplayItem>& m_items;
    RenderCache& m_cache;
    std::optional<QRectF> m_exposed; // root coordinates; items wholly outside are skipped
    QTransform m_toRoot;             // from the coordinates of the group being painted
    std::size_t m_painted = 0;
};

// Three box blurs approximate a Gaussian; the box widths follow from the standard deviation.
void boxBlur(std::vector<float>& alpha, int width, int height, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    std::vector<float> line(std::size_t(horizontal ? width : height));
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const float norm = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return horizontal ? alpha[std::size_t(l) * std::size_t(width) + std::size_t(i)]
                              : alpha[std::size_t(i) * std::size_t(width) + std::size_t(l)];
        };
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < length)
                sum += at(i);
        for (int i = 0; i < length; ++i) {
            line[std::size_t(i)] = sum * norm;
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0)
                sum -= at(out);
            if (in < length)
                sum += at(in);
        }
        for (int i = 0; i < length; ++i)
            at(i) = line[std::size_t(i)];
    }
}

QImage Replayer::blurredShadow(const QImage& layer, const ShadowStyle& style, double scale)
{
    const int w = layer.width(), h = layer.height();
    std::vector<float> alpha(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] = float(qAlpha(row[x])) / 255.0f;
    }
    const double sigma = style.radius / 2 * scale;
    if (sigma > 0.1) {
        const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
        int lower = int(std::floor(ideal));
        if (lower % 2 == 0)
            --lower;
        const int upper = lower + 2;
        const double m =
            std::round((12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3 * 3) / (-4.0 * lower - 4));
        for (int pass = 0; pass < 3; ++pass) {
            const int size = pass < m ? lower : upper;
            const int radius = (size - 1) / 2;
            boxBlur(alpha, w, h, radius, true);
            boxBlur(alpha, w, h, radius, false);
        }
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    const QColor c = design::toQColor(style.color);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float a =
                std::clamp(alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)], 0.0f, 1.0f) * float(c.alphaF());
            row[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), int(std::lround(a * 255))));
        }
    }
    return shadow;
}

} // namespace

std::size_t paintDisplayList(QPainter& painter, const DisplayList& list, RenderCache& cache,
                             std::optional<QRectF> exposed)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    Replayer replayer(list, cache, exposed);
    replayer.paintRange(painter, 0, list.items.size());
    painter.restore();
    return replayer.painted();
}

} // namespace tarnwick::ui
