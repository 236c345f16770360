#include "ui/paint/DisplayListPainter.h"

#include "design/QtConversion.h"
#include "ui/Identity.h"
#include "ui/engine/PreparedText.h"
#include "ui/paint/DisplayItemDrawing.h"
#include "ui/paint/DisplayListDamage.h"
#include "ui/paint/RoundedRectPieces.h"
#include "ui/paint/ShadowBlur.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace tarnwick::ui {
namespace {

class Replayer
{
public:
    Replayer(const DisplayList& list, RenderCache& cache, std::optional<QRectF> exposed, const QPainter& painter)
        : m_items(list.items), m_cache(cache), m_exposed(exposed), m_target(&painter)
    {
        if (painter.hasClipping()) {
            m_callerKeeps = keptByClip(painter.deviceTransform(), painter.clipRegion());
            m_clipsCutWholePixels = m_callerKeeps.has_value();
        }
        if (m_exposed)
            findGroupInk();
    }

    void paintRange(QPainter& painter, std::size_t begin, std::size_t end)
    {
        for (std::size_t i = begin; i < end; ++i) {
            const auto& item = m_items[i];
            if (const auto* group = std::get_if<GroupOp>(&item)) {
                const std::size_t close = std::min(group->end, end);
                // The next sibling group that draws (panes kept hidden in between draw nothing).
                std::size_t next = close + 1;
                while (next < end && std::holds_alternative<GroupOp>(m_items[next]) &&
                       !(drawnOpacity(std::get<GroupOp>(m_items[next]).opacity) > 0))
                    next = std::min(std::get<GroupOp>(m_items[next]).end, end) + 1;
                if (next < end && std::holds_alternative<GroupOp>(m_items[next])) {
                    const auto& other = std::get<GroupOp>(m_items[next]);
                    const std::size_t otherClose = std::min(other.end, end);
                    if (paintCrossfade(painter, *group, i + 1, close, other, next + 1, otherClose)) {
                        i = otherClose;
                        continue;
                    }
                }
                paintGroup(painter, *group, i + 1, close);
                i = close;
                continue;
            }
            if (m_exposed && !exposes(m_toRoot.mapRect(inkExtent(item)), 0))
                continue;
            paintItem(painter, i, end);
            ++m_painted;
        }
    }

    std::size_t painted() const { return m_painted; }

    // Draws the fills still set aside; the painter is the one the replayer was made with.
    void drawDeferred(QPainter& painter)
    {
        while (!m_deferred.empty())
            drawDeferred(painter, m_deferred.front().region.boundingRect());
    }

private:
    bool exposes(const QRectF& rootBounds, double spill) const
    {
        return rootBounds.adjusted(-spill, -spill, spill, spill).intersects(*m_exposed);
    }

    // Where each group puts ink, in root coordinates, by the index of its GroupOp: its items' ink,
    // cut by its clip, widened by its shadow. A group wholly outside the exposed rectangle is passed
    // over without touching the painter's state.
    void findGroupInk()
    {
        struct Open
        {
            std::size_t index;
            QTransform toRoot;
        };
        m_groupInk.assign(m_items.size(), QRectF());
        std::vector<Open> open;
        const auto add = [&](const QRectF& ink) {
            if (!open.empty())
                m_groupInk[open.back().index] |= ink;
        };
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const auto& item = m_items[i];
            if (const auto* group = std::get_if<GroupOp>(&item)) {
                open.push_back({i, group->transform * (open.empty() ? QTransform() : open.back().toRoot)});
                continue;
            }
            if (std::holds_alternative<EndGroupOp>(item)) {
                if (open.empty())
                    continue;
                const Open closed = open.back();
                open.pop_back();
                const auto& group = std::get<GroupOp>(m_items[closed.index]);
                QRectF& ink = m_groupInk[closed.index];
                if (group.clipShape)
                    ink &= closed.toRoot.mapRect(group.clipShape->drawnRect(group.clipRect).adjusted(-1, -1, 1, 1));
                if (group.shadow && !ink.isEmpty()) {
                    const double s = shadowSpill(*group.shadow) * std::sqrt(std::abs(closed.toRoot.determinant()));
                    ink.adjust(-s, -s, s, s);
                }
                add(ink);
                continue;
            }
            add((open.empty() ? QTransform() : open.back().toRoot).mapRect(inkExtent(item)));
        }
    }

    // What later opaque rectangles of the same range leave visible of a rectangle fill, in its own
    // coordinates; none when they leave it whole. They replace every pixel they cover, so what is
    // drawn there before them never shows (a window's background under its opaque panes).
    std::optional<QRectF> visiblePart(const QPainter& painter, const FillOp& op, std::size_t index,
                                      std::size_t end) const
    {
        const QTransform device = painter.deviceTransform();
        if (op.shape.kind() != Shape::Kind::rectangle || device.type() > QTransform::TxScale ||
            !(device.m11() > 0) || !(device.m22() > 0) || painter.hasClipping() || painter.opacity() != 1 ||
            painter.compositionMode() != QPainter::CompositionMode_SourceOver)
            return std::nullopt;
        const QRectF whole = op.shape.drawnRect(op.rect);
        QRectF part = whole;
        const auto aligned = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
        // Cuts go one pixel short of the cover, so that rounding leaves no seam.
        const auto toX = [&](double x) { return (x - device.dx()) / device.m11(); };
        const auto toY = [&](double y) { return (y - device.dy()) / device.m22(); };
        for (std::size_t j = index + 1; j < end && !part.isEmpty(); ++j) {
            if (const auto* group = std::get_if<GroupOp>(&m_items[j])) {
                j = std::min(group->end, end);
                continue;
            }
            const auto* later = std::get_if<FillOp>(&m_items[j]);
            if (!later || later->shape.kind() != Shape::Kind::rectangle || !later->paint.color() ||
                design::toQColor(*later->paint.color()).alpha() != 255)
                continue;
            const QRectF cover = device.mapRect(later->shape.drawnRect(later->rect));
            if (!aligned(cover.left()) || !aligned(cover.top()) || !aligned(cover.right()) || !aligned(cover.bottom()))
                continue;
            const QRectF seen = device.mapRect(part);
            if (cover.top() <= seen.top() && cover.bottom() >= seen.bottom()) {
                if (cover.left() <= seen.left() && cover.right() >= seen.right())
                    part = QRectF();
                else if (cover.left() <= seen.left() && cover.right() - 1 > seen.left())
                    part.setLeft(toX(cover.right() - 1));
                else if (cover.right() >= seen.right() && cover.left() + 1 < seen.right())
                    part.setRight(toX(cover.left() + 1));
            } else if (cover.left() <= seen.left() && cover.right() >= seen.right()) {
                if (cover.top() <= seen.top() && cover.bottom() - 1 > seen.top())
                    part.setTop(toY(cover.bottom() - 1));
                else if (cover.bottom() >= seen.bottom() && cover.top() + 1 < seen.bottom())
                    part.setBottom(toY(cover.top() + 1));
            }
        }
        if (part == whole)
            return std::nullopt;
        return part.isEmpty() ? QRectF() : part;
    }

    // A flat opaque rectangle of the device's own painter is set aside, to be drawn where something
    // comes to lie over it or at the end: two panes crossfading over a window's background then
    // take its colour instead of reading it back. False when the fill is not such a rectangle.
    bool defer(QPainter& painter, const FillOp& fill, const QRectF& rect)
    {
        if (&painter != m_target || !fill.paint.color() || painter.hasClipping() || painter.opacity() != 1 ||
            painter.compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        const QImage* image = deviceImage32(painter);
        if (design::toQColor(*fill.paint.color()).alpha() != 255 || !image)
            return false;
        constexpr int smallestDeferred = 64 * 64;
        const auto pixels = wholeDevicePixels(painter, rect);
        if (!pixels || pixels->width() * pixels->height() < smallestDeferred)
            return false;
        QRegion region = QRegion(*pixels) & image->rect();
        if (const QRegion system = painter.paintEngine()->systemClip(); !system.isEmpty())
            region &= system;
        // It covers what was set aside before it.
        for (auto& deferred : m_deferred)
            deferred.region -= region;
        m_deferred.push_back({std::move(region), *fill.paint.color()});
        return true;
    }

    // Draws the fills set aside where they meet the device rectangle, before anything else is.
    void drawDeferred(QPainter& painter, const QRect& rect)
    {
        if (&painter != m_target)
            return;
        for (auto& deferred : m_deferred) {
            if (!deferred.region.boundingRect().intersects(rect))
                continue;
            QRegion part = deferred.region & rect;
            if (part.isEmpty())
                continue;
            // Drawn a piece under each of many small items, the rest would splinter: then it is
            // drawn whole at the first of them.
            if ((deferred.region - part).rectCount() > 4)
                part = deferred.region;
            painter.save();
            drawInDevicePixels(painter);
            painter.setClipping(false);
            painter.setOpacity(1);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            for (const QRect& r : part)
                paintAlignedRectangle(painter, QRectF(r), deferred.color);
            painter.restore();
            deferred.region -= part;
        }
        std::erase_if(m_deferred, [](const Deferred& d) { return d.region.isEmpty(); });
    }

    // The pixel of the fill set aside that lies under all of the device rectangle, if one does.
    std::optional<QRgb> deferredUnder(const QPainter& painter, const QRect& rect) const
    {
        if (&painter != m_target)
            return std::nullopt;
        for (const auto& deferred : m_deferred)
            if ((QRegion(rect) - deferred.region).isEmpty())
                return design::toQColor(deferred.color).rgba(); // opaque: the same pixel premultiplied or not
        return std::nullopt;
    }

    void paintItem(QPainter& painter, std::size_t index, std::size_t end)
    {
        const DisplayItem& item = m_items[index];
        const auto* fill = std::get_if<FillOp>(&item);
        const auto part = fill && fill->paint.color() ? visiblePart(painter, *fill, index, end) : std::nullopt;
        if (part && part->isEmpty())
            return;
        if (fill && fill->shape.kind() == Shape::Kind::rectangle &&
            defer(painter, *fill, part.value_or(fill->shape.drawnRect(fill->rect))))
            return;
        if (!m_deferred.empty()) {
            // A fill covers nothing outside its shape, antialiased or not.
            const QRectF ink = fill ? fill->shape.drawnRect(fill->rect) : inkExtent(item);
            drawDeferred(painter, painter.deviceTransform().mapRect(ink).toAlignedRect());
        }
        if (fill) {
            if (part) {
                paintFill(painter, FillOp{Shape::rectangle(), *part, fill->paint});
            } else if (!fill->paint.color() && fill->shape.kind() == Shape::Kind::rectangle) {
                // A gradient is fetched per pixel either way: only a shape's edges are worth keeping.
                paintFill(painter, *fill);
            } else if (!paintFillInPieces(painter, *fill)) {
                paintKept(painter, index, [&](QPainter& p) { paintFill(p, *fill); });
            }
        } else if (const auto* stroke = std::get_if<StrokeOp>(&item)) {
            if (!stroke->paint.color())
                paintStroke(painter, *stroke);
            else if (!paintStrokeInPieces(painter, *stroke))
                paintKept(painter, index, [&](QPainter& p) { paintStroke(p, *stroke); });
        } else if (const auto* text = std::get_if<TextOp>(&item)) {
            if (text->layout && text->paint.gradient() && inheritsPaint(*text))
                paintGradientText(painter, index, *text);
            else if (text->layout)
                drawText(painter, *text);
        } else if (const auto* image = std::get_if<ImageOp>(&item)) {
            if (image->source)
                paintImageSource(painter, *image, m_cache);
            else
                painter.drawImage(image->frame, image->image);
        } else if (const auto* symbol = std::get_if<SymbolOp>(&item)) {
            paintKept(painter, index, [&](QPainter& p) { paintSymbol(p, *symbol); });
        }
    }

    static void drawText(QPainter& painter, const TextOp& text)
    {
        painter.setPen(QPen(brushFor(text.paint, text.frame), 1));
        text.layout->draw(painter, text.frame.topLeft());
    }

    static bool inheritsPaint(const TextOp& text)
    {
        return std::all_of(text.runs.begin(), text.runs.end(), [&](const auto& run) { return run.paint == text.paint; });
    }

    // Qt blends the glyphs of gradient text on its thread pool, which for a headline whose gradient
    // moves every frame wakes threads thirty times a second. Its glyphs are kept as a mask instead,
    // and the gradient is laid through the mask at each draw.
    void paintGradientText(QPainter& painter, std::size_t index, const TextOp& text)
    {
        TextOp mask = text;
        mask.paint = design::Color::black();
        for (auto& run : mask.runs)
            run.paint = mask.paint;
        const std::vector<DisplayItem> masked{mask};
        paintKept(painter, index, [&](QPainter& p) { drawText(p, text); },
                  Through{contentFingerprint(masked, 0, 1), [&](QPainter& p) { drawText(p, mask); },
                          brushFor(text.paint, text.frame)});
    }

    // What a kept image holds when its paint is laid through it at each draw: the content's
    // fingerprint without the paint, its coverage drawn in black, and the paint.
    struct Through
    {
        std::uint64_t content;
        std::function<void(QPainter&)> drawMask;
        QBrush paint;
    };

    // Small shapes and symbols are kept as images of their own and drawn at whole device pixels:
    // the same pixels as drawing them (coverage does not change under a shift by whole pixels, and
    // the opacity is drawn into the image), without rasterising paths each frame or Qt handing the
    // spans of anything taller than a few rows to its thread pool.
    template <class Draw>
    void paintKept(QPainter& painter, std::size_t index, Draw&& draw, const std::optional<Through>& through = {})
    {
        // A path (a chart's line or area) has many edges to rasterise: it is kept larger.
        const int maximumPixels = shapeKind(m_items[index]) == Shape::Kind::path ? 512 * 512 : 256 * 256;
        const QTransform device = painter.deviceTransform();
        if (!scalesOnly(device) || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
            draw(painter);
            return;
        }
        const QRect area = device.mapRect(inkExtent(m_items[index])).toAlignedRect();
        // A clip of whole pixels cuts the image as it would cut the drawing; the caller's clip,
        // whose shape is not known, must leave it whole.
        const bool clipped =
            painter.hasClipping() && !(m_clipsCutWholePixels &&
                                       (!m_callerKeeps || QRegion(area).subtracted(*m_callerKeeps).isEmpty()));
        if (clipped || area.isEmpty() || area.width() > maximumPixels / area.height()) {
            draw(painter);
            return;
        }
        const QTransform toImage = device * QTransform::fromTranslate(-area.x(), -area.y());
        std::uint64_t key = through ? through->content : contentFingerprint(m_items, index, index + 1);
        for (double x : {toImage.m11(), toImage.m22(), toImage.dx(), toImage.dy(), painter.opacity()})
            key = mixIdentity(key, bitsOf(x));
        key = mixIdentity(key, std::uint64_t(area.width()) << 32 | std::uint64_t(area.height()));
        key = mixIdentity(key, std::uint64_t(painter.renderHints().toInt()));
        const QImage image = m_cache.kept(key, [&] {
            QImage made(area.size(), QImage::Format_ARGB32_Premultiplied);
            made.fill(Qt::transparent);
            QPainter p(&made);
            p.setRenderHints(painter.renderHints());
            p.setOpacity(painter.opacity());
            p.setTransform(toImage);
            if (through)
                through->drawMask(p);
            else
                draw(p);
            return made;
        });
        if (image.isNull()) {
            draw(painter);
            return;
        }
        const QImage shown = through ? laidThrough(image, toImage, inkExtent(m_items[index]), through->paint) : image;
        painter.save();
        drawInDevicePixels(painter);
        painter.setOpacity(1);
        drawImageInRows(painter, area.topLeft(), shown);
        painter.restore();
    }

    static std::optional<Shape::Kind> shapeKind(const DisplayItem& item)
    {
        if (const auto* fill = std::get_if<FillOp>(&item))
            return fill->shape.kind();
        if (const auto* stroke = std::get_if<StrokeOp>(&item))
            return stroke->shape.kind();
        return std::nullopt;
    }

    static QImage laidThrough(const QImage& mask, const QTransform& toImage, const QRectF& extent, const QBrush& paint)
    {
        QImage image(mask.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setTransform(toImage);
        p.fillRect(extent, paint);
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        drawImageInRows(p, QPoint(0, 0), mask);
        return image;
    }

    bool paintStrokeInPieces(QPainter& painter, const StrokeOp& op)
    {
        return op.style.dash.empty() && op.paint.color() &&
               paintRoundedRectInPieces(painter, op.shape, op.rect, *op.paint.color(), op.style.lineWidth, m_cache);
    }

    bool paintFillInPieces(QPainter& painter, const FillOp& op)
    {
        return op.paint.color() && paintRoundedRectInPieces(painter, op.shape, op.rect, *op.paint.color(), 0, m_cache);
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

    bool hasSoftClip(const GroupOp& group, std::size_t begin, std::size_t end) const
    {
        return group.clipShape && group.clipAntialiased && group.clipShape->kind() != Shape::Kind::rectangle &&
               !clipIsRedundant(group, begin, end);
    }

    // Whether a group is drawn through a layer of its own, then put on the target whole.
    bool drawsThroughLayer(const GroupOp& group, std::size_t begin, std::size_t end, double opacity,
                           bool softClip) const
    {
        if (group.shadow || group.compositing || softClip)
            return true;
        if (!(opacity < 1))
            return false;
        int drawing = 0;
        for (std::size_t i = begin; i < end && drawing < 2; ++i) {
            if (std::holds_alternative<GroupOp>(m_items[i]))
                return true;
            if (!std::holds_alternative<EndGroupOp>(m_items[i]))
                ++drawing;
        }
        return drawing > 1;
    }

    // Whether the group whose items start at `begin`, drawn at the opacity, shows in the area painted.
    bool shows(std::size_t begin, double opacity) const
    {
        return opacity > 0 && (!m_exposed || exposes(m_groupInk[begin - 1], 0));
    }

    void paintGroup(QPainter& painter, const GroupOp& group, std::size_t begin, std::size_t end)
    {
        const double opacity = drawnOpacity(group.opacity);
        if (!shows(begin, opacity))
            return;
        const bool softClip = hasSoftClip(group, begin, end);
        const bool skipClip =
            group.clipShape && group.clipAntialiased && !softClip && group.clipShape->kind() != Shape::Kind::rectangle;
        if (!drawsThroughLayer(group, begin, end, opacity, softClip)) {
            const QTransform outer = m_toRoot;
            m_toRoot = group.transform * m_toRoot;
            painter.save();
            painter.setTransform(group.transform, true);
            const bool outerCut = m_clipsCutWholePixels;
            if (group.clipShape && !skipClip) {
                if (group.clipShape->kind() == Shape::Kind::rectangle) {
                    painter.setClipRect(group.clipShape->drawnRect(group.clipRect), Qt::IntersectClip);
                    // A rectangle under a transform that only scales clips whole device pixels.
                    m_clipsCutWholePixels = m_clipsCutWholePixels && scalesOnly(painter.deviceTransform());
                } else {
                    painter.setClipPath(clipPath(group), Qt::IntersectClip);
                    m_clipsCutWholePixels = false;
                }
            }
            painter.setOpacity(painter.opacity() * opacity);
            paintRange(painter, begin, end);
            painter.restore();
            m_clipsCutWholePixels = outerCut;
            m_toRoot = outer;
            return;
        }
        if (m_exposed) {
            // A layer is made whole: its shadow is a blur of all of it, cached by its content.
            auto exposed = std::exchange(m_exposed, std::nullopt);
            paintLayer(painter, group, begin, end);
            m_exposed = exposed;
            return;
        }
        paintLayer(painter, group, begin, end);
    }

    // Where a group's layer goes, in device pixels, and what it is kept under.
    struct LayerPlace
    {
        QRect area;  // the layer's pixels on the device
        QRect shown; // the part of the layer that can show, in its own pixels
        QTransform toLayer;
        std::uint64_t key = 0;
        double scale = 1;
        double spread = 0; // room for the shadow's blur
    };

    std::optional<LayerPlace> placeLayer(const QPainter& painter, const GroupOp& group, std::size_t begin,
                                         std::size_t end) const
    {
        // The layer covers the group's content in device pixels, plus room for the shadow's blur;
        // it is drawn in device pixels too (a child widget's offset in its window included).
        const QTransform toDevice = group.transform * painter.deviceTransform();
        QRectF logical = contentBounds(begin, end);
        if (group.clipShape)
            logical &= group.clipShape->drawnRect(group.clipRect).adjusted(-1, -1, 1, 1);
        const double scale = std::sqrt(std::abs(toDevice.determinant()));
        double spread = 0;
        if (group.shadow)
            spread = (group.shadow->radius * 1.5 + 2) * scale;
        QRectF device = toDevice.mapRect(logical).adjusted(-spread, -spread, spread, spread);
        // The device's area in its pixels, generously: a widget's sits at its place in the window.
        const QTransform inDevice = painter.worldTransform().inverted() * painter.deviceTransform();
        const auto deviceArea = [&](double ratio) {
            return inDevice.mapRect(QRectF(0, 0, painter.device()->width() * ratio, painter.device()->height() * ratio))
                .toAlignedRect();
        };
        const QRect deviceBounds = deviceArea(std::ceil(painter.device()->devicePixelRatioF()));
        QRect area = device.toAlignedRect().intersected(
            deviceBounds.adjusted(-int(spread) - 64, -int(spread) - 64, int(spread) + 64, int(spread) + 64));
        if (area.isEmpty())
            return std::nullopt;
        // The part of the layer that can show, in its own pixels.
        const QRect shown =
            deviceArea(painter.device()->devicePixelRatioF()).intersected(area).translated(-area.topLeft());
        const QTransform toLayer = toDevice * QTransform::fromTranslate(-area.x(), -area.y());
        // The same content drawn the same way into the same size makes the same layer.
        std::uint64_t key = contentFingerprint(m_items, begin, end);
        if (group.clipShape)
            key = mixIdentity(key, group.clipShape->hashIn(group.clipRect) ^ (group.clipAntialiased ? 1 : 0));
        key = hashMapping(key, toLayer, area.size());
        key = mixIdentity(key, std::uint64_t(painter.renderHints().toInt()));
        return LayerPlace{area, shown, toLayer, key, scale, spread};
    }

    RenderCache::DrawnLayer drawnLayer(QPainter& painter, const GroupOp& group, std::size_t begin,
                                       std::size_t end, const LayerPlace& place)
    {
        return m_cache.layer(place.key, [&] {
            QImage made = makeLayer(painter, group, begin, end, place.area, place.toLayer);
            const std::uint64_t coverage = group.shadow ? alphaHash(made) : 0;
            const bool opaque = !group.shadow && everyPixelOpaque(made, place.shown);
            return RenderCache::DrawnLayer{std::move(made), coverage, opaque ? place.shown : QRect()};
        });
    }

    static std::size_t drawingItems(const std::vector<DisplayItem>& items, std::size_t begin, std::size_t end)
    {
        return std::size_t(std::count_if(items.begin() + std::ptrdiff_t(begin), items.begin() + std::ptrdiff_t(end),
                                         [](const DisplayItem& i) {
                                             return !std::holds_alternative<GroupOp>(i) &&
                                                    !std::holds_alternative<EndGroupOp>(i);
                                         }));
    }

    // Two sibling groups that each put an opaque layer of their own at the same place, each at an
    // opacity (two panes crossfading), are blended onto the target in one pass. False, with
    // nothing drawn, when they are not such a pair; they are then painted one after the other.
    bool paintCrossfade(QPainter& painter, const GroupOp& first, std::size_t firstBegin, std::size_t firstEnd,
                        const GroupOp& second, std::size_t secondBegin, std::size_t secondEnd)
    {
        const double firstOpacity = drawnOpacity(first.opacity), secondOpacity = drawnOpacity(second.opacity);
        const auto fades = [&](const GroupOp& group, std::size_t begin, std::size_t end, double opacity) {
            return opacity < 1 && shows(begin, opacity) && !group.shadow && !group.compositing &&
                   drawsThroughLayer(group, begin, end, opacity, hasSoftClip(group, begin, end));
        };
        if (!fades(first, firstBegin, firstEnd, firstOpacity) || !fades(second, secondBegin, secondEnd, secondOpacity))
            return false;
        const auto firstPlace = placeLayer(painter, first, firstBegin, firstEnd);
        const auto secondPlace = placeLayer(painter, second, secondBegin, secondEnd);
        if (!firstPlace || !secondPlace)
            return false;
        const QRect target = firstPlace->shown.translated(firstPlace->area.topLeft());
        if (target.isEmpty() || target != secondPlace->shown.translated(secondPlace->area.topLeft()))
            return false;
        // A layer is made whole, as in paintLayer.
        const auto exposed = std::exchange(m_exposed, std::nullopt);
        const auto firstLayer = drawnLayer(painter, first, firstBegin, firstEnd, *firstPlace);
        const auto secondLayer = drawnLayer(painter, second, secondBegin, secondEnd, *secondPlace);
        m_exposed = exposed;
        if (!firstLayer.opaque.contains(firstPlace->shown) || !secondLayer.opaque.contains(secondPlace->shown))
            return false;
        const auto blend = [&](std::optional<QRgb> under) {
            return blendOpaquePair(painter, target, opaqueView(firstLayer.image, firstPlace->shown),
                                   painter.opacity() * firstOpacity, opaqueView(secondLayer.image, secondPlace->shown),
                                   painter.opacity() * secondOpacity, under);
        };
        if (const auto under = deferredUnder(painter, target); under && blend(under)) {
            for (auto& deferred : m_deferred)
                deferred.region -= target;
        } else {
            drawDeferred(painter, target);
            if (!blend(std::nullopt))
                return false;
        }
        m_painted += drawingItems(m_items, firstBegin, firstEnd) + drawingItems(m_items, secondBegin, secondEnd);
        return true;
    }

    void paintLayer(QPainter& painter, const GroupOp& group, std::size_t begin, std::size_t end)
    {
        const auto place = placeLayer(painter, group, begin, end);
        if (!place)
            return;
        const auto& [area, shown, toLayer, key, scale, spread] = *place;
        if (!m_deferred.empty()) {
            const auto& shadow = group.shadow;
            const int shift = shadow ? int(std::ceil((std::abs(shadow->x) + std::abs(shadow->y)) * scale)) : 0;
            drawDeferred(painter, area.adjusted(-shift - 1, -shift - 1, shift + 1, shift + 1));
        }
        // One flat fill under a shadow alone draws the same pixels straight onto the target as
        // through a layer (images and glyphs do not): only its shadow needs the layer.
        const std::size_t drawing = drawingItems(m_items, begin, end);
        const auto* onlyFill = end - begin == 1 ? std::get_if<FillOp>(&m_items[begin]) : nullptr;
        const double opacity = drawnOpacity(group.opacity);
        const bool direct = group.shadow && !group.clipShape && !group.compositing && opacity == 1 &&
                            painter.opacity() == 1 && onlyFill && onlyFill->paint.color();
        const std::size_t painted = m_painted;
        std::optional<RenderCache::DrawnLayer> layer;
        auto theLayer = [&]() -> const QImage& {
            if (!layer)
                layer = drawnLayer(painter, group, begin, end, *place);
            return layer->image;
        };
        painter.save();
        drawInDevicePixels(painter);
        painter.setOpacity(painter.opacity() * opacity);
        if (group.shadow && group.shadow->color.alpha > 0) {
            // The blur depends on the layer's coverage alone: a layer made anew (a readout whose
            // text changed) is known by its alpha, so that the same outline reuses its blur.
            std::uint64_t shadowKey = key;
            if (!direct) {
                theLayer();
                shadowKey = layer->coverage;
            }
            const auto& s = *group.shadow;
            shadowKey = mixIdentity(mixIdentity(shadowKey, bitsOf(s.radius)), bitsOf(scale));
            shadowKey = mixIdentity(shadowKey, bitsOf(s.color.red + 2 * s.color.green + 4 * s.color.blue));
            shadowKey = mixIdentity(shadowKey, bitsOf(s.color.alpha));
            // A direct group's layer is made for its shadow alone, which takes over its memory.
            const QImage shadow = m_cache.image(shadowKey, [&] {
                return blurredShadow(direct ? makeLayer(painter, group, begin, end, area, toLayer) : theLayer(),
                                     *group.shadow, scale);
            });
            const QPoint offset(int(std::lround(group.shadow->x * scale)), int(std::lround(group.shadow->y * scale)));
            drawImageInRows(painter, area.topLeft() + offset, shadow);
        }
        if (!direct) {
            // A pane fading in or out alone is opaque.
            theLayer();
            if (!shown.isEmpty() && layer->opaque.contains(shown)) {
                // Whole pixels, unscaled: the hint only keeps Qt off its opaque blend.
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                drawImageInRows(painter, area.topLeft() + shown.topLeft(), opaqueView(layer->image, shown));
            } else {
                drawImageInRows(painter, area.topLeft(), layer->image);
            }
        }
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
        QImage layer = m_cache.newLayerImage(area.size());
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.setRenderHints(painter.renderHints());
            p.setTransform(toLayer);
            const auto callerKeeps = std::exchange(m_callerKeeps, std::nullopt);
            const bool outerCut = std::exchange(m_clipsCutWholePixels, true);
            paintRange(p, begin, end);
            m_callerKeeps = callerKeeps;
            m_clipsCutWholePixels = outerCut;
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

    const std::vector<DisplayItem>& m_items;
    RenderCache& m_cache;
    // The device pixels the caller's clip surely keeps whole; none when the caller does not clip.
    std::optional<QRegion> m_callerKeeps;
    // Whether the groups' clips around the items painted cut whole device pixels only.
    bool m_clipsCutWholePixels = true;
    std::optional<QRectF> m_exposed; // root coordinates; items wholly outside are skipped
    std::vector<QRectF> m_groupInk;  // with an exposed rectangle: see findGroupInk
    QTransform m_toRoot;             // from the coordinates of the group being painted
    std::size_t m_painted = 0;
    const QPainter* m_target; // the device's own painter; layers are drawn with painters of their own
    struct Deferred
    {
        QRegion region; // device pixels not drawn yet
        design::Color color;
    };
    std::vector<Deferred> m_deferred;
};

} // namespace

std::size_t paintDisplayList(QPainter& painter, const DisplayList& list, RenderCache& cache,
                             std::optional<QRectF> exposed)
{
    cache.beginPaint();
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    Replayer replayer(list, cache, exposed, painter);
    replayer.paintRange(painter, 0, list.items.size());
    replayer.drawDeferred(painter);
    painter.restore();
    return replayer.painted();
}

bool coversOpaquely(const DisplayList& list, const QRectF& area)
{
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const auto& item = list.items[i];
        if (const auto* group = std::get_if<GroupOp>(&item)) {
            // Everything drawn over an opaque pixel leaves it opaque; only a group that moves, clips,
            // fades or composites its content is passed over.
            if (!drawsContentPlainly(*group))
                i = group->end;
            continue;
        }
        const auto* fill = std::get_if<FillOp>(&item);
        if (fill && fill->shape.kind() == Shape::Kind::rectangle && fill->paint.color() &&
            design::toQColor(*fill->paint.color()).alpha() == 255 && fill->shape.drawnRect(fill->rect).contains(area))
            return true;
    }
    return false;
}

} // namespace tarnwick::ui
