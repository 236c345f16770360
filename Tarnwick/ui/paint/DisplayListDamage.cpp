#include "ui/paint/DisplayListDamage.h"

#include "ui/Identity.h"
#include "ui/engine/PreparedText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace tarnwick::ui {
namespace {

std::uint64_t hashString(std::uint64_t h, const std::string& s)
{
    return mixIdentity(h, std::hash<std::string>{}(s));
}

std::uint64_t hashFont(std::uint64_t h, const design::FontDescription& font)
{
    h = mixIdentity(h, bitsOf(font.size));
    h = mixIdentity(h, std::uint64_t(font.weight) * 4 + std::uint64_t(font.design));
    return font.family ? hashString(h, *font.family) : h;
}

std::uint64_t hashItem(std::uint64_t h, const DisplayItem& item)
{
    h = mixIdentity(h, item.index());
    if (const auto* fill = std::get_if<FillOp>(&item))
        return hashPaint(mixIdentity(h, fill->shape.hashIn(fill->rect)), fill->paint);
    if (const auto* stroke = std::get_if<StrokeOp>(&item)) {
        h = hashPaint(mixIdentity(h, stroke->shape.hashIn(stroke->rect)), stroke->paint);
        const auto& s = stroke->style;
        h = mixIdentity(h, bitsOf(s.lineWidth));
        h = mixIdentity(h, std::uint64_t(s.cap) * 4 + std::uint64_t(s.join));
        h = mixIdentity(h, bitsOf(s.miterLimit));
        for (double d : s.dash)
            h = mixIdentity(h, bitsOf(d));
        return h;
    }
    if (const auto* text = std::get_if<TextOp>(&item)) {
        // The prepared layout holds the fonts, wrapping and run colours.
        h = hashPaint(hashRect(hashString(h, text->text), text->frame), text->paint);
        h = mixIdentity(h, text->layout ? text->layout->fingerprint() : 0);
        for (const auto& run : text->runs)
            h = hashPaint(
                mixIdentity(hashFont(hashString(h, run.text), run.font), bitsOf(run.kerning) ^ (run.underline ? 1 : 0)),
                run.paint);
        return h;
    }
    if (const auto* image = std::get_if<ImageOp>(&item))
        return hashRect(
            mixIdentity(mixIdentity(h, image->image.cacheKey()), image->source ? image->source->fingerprint() : 0),
            image->frame);
    if (const auto* symbol = std::get_if<SymbolOp>(&item)) {
        h = hashRect(hashString(hashString(h, symbol->name), symbol->file), symbol->frame);
        h = mixIdentity(h, bitsOf(symbol->pointSize) ^ std::uint64_t(symbol->weight));
        return hashPaint(h, symbol->tint);
    }
    return h;
}

std::uint64_t hashGroup(std::uint64_t h, const GroupOp& group)
{
    // Such a group draws its content as if it were not there.
    if (drawsContentPlainly(group))
        return h;
    // Opacities in the same step of Qt's blending draw the same pixels.
    h = mixIdentity(h, std::uint64_t(std::lround(drawnOpacity(group.opacity) * 256)));
    if (group.clipShape)
        h = mixIdentity(h, group.clipShape->hashIn(group.clipRect) ^ (group.clipAntialiased ? 1 : 0));
    const QTransform& t = group.transform;
    for (double x : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
        h = mixIdentity(h, bitsOf(x));
    if (group.shadow) {
        const auto& s = *group.shadow;
        h = mixIdentity(h, bitsOf(s.color.red + 2 * s.color.green + 4 * s.color.blue) ^ bitsOf(s.color.alpha));
        h = mixIdentity(mixIdentity(h, bitsOf(s.radius)), bitsOf(s.x + 3 * s.y));
    }
    return mixIdentity(h, group.compositing ? 0x636f6d70ull : 0x6e6f6e65ull);
}

// Rectangles kept one by one before they are merged into one bounding rectangle.
constexpr std::size_t rectLimit = 32;

} // namespace

std::uint64_t hashRect(std::uint64_t h, const QRectF& r)
{
    h = mixIdentity(h, bitsOf(r.x()));
    h = mixIdentity(h, bitsOf(r.y()));
    h = mixIdentity(h, bitsOf(r.width()));
    return mixIdentity(h, bitsOf(r.height()));
}

std::uint64_t hashMapping(std::uint64_t h, const QTransform& toImage, const QSize& size)
{
    for (double x : {toImage.m11(), toImage.m12(), toImage.m21(), toImage.m22(), toImage.dx(), toImage.dy()})
        h = mixIdentity(h, bitsOf(x));
    return mixIdentity(h, std::uint64_t(size.width()) << 32 | std::uint64_t(size.height()));
}

std::uint64_t hashPaint(std::uint64_t h, const Paint& paint)
{
    if (const auto* c = paint.color())
        return mixIdentity(mixIdentity(h, bitsOf(c->red + 2 * c->green + 4 * c->blue)), bitsOf(c->alpha));
    const Gradient& g = *paint.gradient();
    for (const auto& stop : g.stops)
        h = mixIdentity(h, bitsOf(stop.color.red + 2 * stop.color.green + 4 * stop.color.blue + 8 * stop.color.alpha +
                                  16 * stop.location));
    h = mixIdentity(h, std::uint64_t(g.kind));
    for (double x : {g.start.x, g.start.y, g.end.x, g.end.y, g.center.x, g.center.y, g.startRadius, g.endRadius})
        h = mixIdentity(h, bitsOf(x));
    return h;
}

QRectF inkExtent(const DisplayItem& item)
{
    if (const auto* fill = std::get_if<FillOp>(&item))
        return fill->shape.drawnRect(fill->rect).adjusted(-1, -1, 1, 1);
    if (const auto* stroke = std::get_if<StrokeOp>(&item)) {
        const double half = stroke->style.lineWidth / 2 + 1;
        // Mitred corners of custom paths reach further than half the line width.
        const double reach =
            stroke->shape.kind() == Shape::Kind::path ? half * std::max(stroke->style.miterLimit, 1.0) : half;
        return stroke->shape.drawnRect(stroke->rect).adjusted(-reach, -reach, reach, reach);
    }
    if (const auto* text = std::get_if<TextOp>(&item)) {
        // The glyphs' own boxes (which may reach past the line box: accents, descenders, wide bold
        // letters), a point out for antialiasing and one for hinting. Without a layout nothing draws.
        const QRectF ink = text->layout ? text->layout->inkBounds() : QRectF();
        return ink.isNull() ? QRectF() : ink.translated(text->frame.topLeft()).adjusted(-2, -2, 2, 2);
    }
    if (const auto* image = std::get_if<ImageOp>(&item))
        return image->frame.adjusted(-1, -1, 1, 1);
    if (const auto* symbol = std::get_if<SymbolOp>(&item))
        return symbol->frame.adjusted(-1, -1, 1, 1);
    return {};
}

std::uint64_t contentFingerprint(const std::vector<DisplayItem>& items, std::size_t begin, std::size_t end)
{
    std::vector<std::uint64_t> levels{0x6c61796572ull};
    std::uint64_t h = 0x636f6e74656e74ull;
    for (std::size_t i = begin; i < end; ++i) {
        const auto& item = items[i];
        if (const auto* group = std::get_if<GroupOp>(&item)) {
            levels.push_back(hashGroup(levels.back(), *group));
            continue;
        }
        if (std::holds_alternative<EndGroupOp>(item)) {
            if (levels.size() > 1)
                levels.pop_back();
            continue;
        }
        h = mixIdentity(h, hashItem(levels.back(), item));
    }
    return h;
}

double shadowSpill(const ShadowStyle& shadow)
{
    return shadow.radius * 1.5 + 2 + std::max(std::abs(shadow.x), std::abs(shadow.y));
}

std::vector<PaintedItem> paintedItems(const DisplayList& list)
{
    return paintedItems(list, 0, list.items.size());
}

std::vector<PaintedItem> paintedItems(const DisplayList& list, std::size_t begin, std::size_t end)
{
    struct Level
    {
        std::uint64_t hash;
        QTransform toRoot;
        double spill; // root points
    };
    std::vector<PaintedItem> result;
    result.reserve(end - begin);
    std::vector<Level> stack{{0x7061696e74ull, QTransform(), 0}};
    const auto enter = [&](const GroupOp& group) {
        const Level& outer = stack.back();
        const QTransform toRoot = group.transform * outer.toRoot;
        const double scale = std::sqrt(std::abs(toRoot.determinant()));
        const double spill = outer.spill + (group.shadow ? shadowSpill(*group.shadow) * scale : 0);
        stack.push_back({hashGroup(outer.hash, group), toRoot, spill});
    };
    // The groups open at `begin`: groups that close before it are passed over whole.
    for (std::size_t i = 0; i < begin;) {
        const auto* group = std::get_if<GroupOp>(&list.items[i]);
        if (group && group->end < begin)
            i = group->end + 1;
        else {
            if (group && drawnOpacity(group->opacity) == 0)
                return result;
            if (group)
                enter(*group);
            ++i;
        }
    }
    for (std::size_t i = begin; i < end; ++i) {
        const auto& item = list.items[i];
        if (const auto* group = std::get_if<GroupOp>(&item)) {
            // What a transparent group holds draws nothing (a pane fading in, still at zero).
            if (drawnOpacity(group->opacity) == 0)
                i = group->end;
            else
                enter(*group);
            continue;
        }
        if (std::holds_alternative<EndGroupOp>(item)) {
            if (stack.size() > 1)
                stack.pop_back();
            continue;
        }
        const Level& level = stack.back();
        const double s = level.spill;
        result.push_back({hashItem(level.hash, item), level.toRoot.mapRect(inkExtent(item)).adjusted(-s, -s, s, s), i});
    }
    return result;
}

std::vector<QRectF> damage(const std::vector<PaintedItem>& before, const std::vector<PaintedItem>& after)
{
    // Items of `before` by fingerprint, in order. Walking `after`, each item takes the first unused
    // identical item past the last one taken, so the items kept are drawn in the same order in
    // both; everything else is damage. One sorted array, not a queue per fingerprint: a frame
    // compares thousands of items.
    std::vector<std::pair<std::uint64_t, std::size_t>> waiting(before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        waiting[i] = {before[i].fingerprint, i};
    std::sort(waiting.begin(), waiting.end());
    // For the first entry of each fingerprint, the next entry of it not yet passed.
    std::vector<std::size_t> next(waiting.size());
    for (std::size_t i = 0; i < waiting.size(); ++i)
        next[i] = i;
    std::vector<bool> kept(before.size(), false);
    std::vector<QRectF> rects;
    auto add = [&](const QRectF& r) {
        if (!r.isEmpty())
            rects.push_back(r);
    };
    std::size_t last = 0;
    bool any = false;
    for (const auto& item : after) {
        const auto first = std::lower_bound(waiting.begin(), waiting.end(),
                                            std::pair<std::uint64_t, std::size_t>{item.fingerprint, 0});
        if (first != waiting.end() && first->first == item.fingerprint) {
            const auto at = std::size_t(first - waiting.begin());
            std::size_t& cursor = next[at];
            while (cursor < waiting.size() && waiting[cursor].first == item.fingerprint && any &&
                   waiting[cursor].second <= last)
                ++cursor;
            if (cursor < waiting.size() && waiting[cursor].first == item.fingerprint) {
                last = waiting[cursor].second;
                any = true;
                kept[last] = true;
                ++cursor;
                continue;
            }
        }
        add(item.bounds);
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!kept[i])
            add(before[i].bounds);
    if (rects.size() > rectLimit) {
        QRectF all;
        for (const auto& r : rects)
            all |= r;
        rects.assign(1, all);
    }
    return rects;
}

} // namespace tarnwick::ui
