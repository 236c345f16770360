#include "ui/paint/DisplayList.h"

#include <cmath>

namespace tarnwick::ui {
namespace {

QRectF frameOf(const DisplayItem& item)
{
    return std::visit(
        [](const auto& op) -> QRectF {
            using T = std::decay_t<decltype(op)>;
            if constexpr (std::is_same_v<T, FillOp> || std::is_same_v<T, StrokeOp>)
                return op.shape.drawnRect(op.rect);
            else if constexpr (std::is_same_v<T, TextOp> || std::is_same_v<T, ImageOp> || std::is_same_v<T, SymbolOp>)
                return op.frame;
            else
                return QRectF();
        },
        item);
}

} // namespace

double drawnOpacity(double opacity)
{
    const double steps = std::round(opacity * 256);
    return steps <= 0 ? 0 : steps >= 256 ? 1 : opacity;
}

bool drawsContentPlainly(const GroupOp& group)
{
    return drawnOpacity(group.opacity) == 1 && !group.clipShape && group.transform.isIdentity() && !group.shadow &&
           !group.compositing;
}

std::size_t DisplayList::beginGroup(GroupOp group)
{
    items.emplace_back(std::move(group));
    return items.size() - 1;
}

std::size_t DisplayList::beginClip(const Shape& shape, const QRectF& rect, bool antialiased)
{
    GroupOp group;
    group.clipShape.emplace(shape);
    group.clipRect = rect;
    group.clipAntialiased = antialiased;
    return beginGroup(std::move(group));
}

void DisplayList::addFill(const Shape& shape, const QRectF& rect, const Paint& paint)
{
    items.emplace_back(std::in_place_type<FillOp>, FillOp{shape, rect, paint});
}

void DisplayList::addStroke(const Shape& shape, const QRectF& rect, const Paint& paint, const StrokeStyle& style)
{
    items.emplace_back(std::in_place_type<StrokeOp>, StrokeOp{shape, rect, paint, style});
}

void DisplayList::endGroup(std::size_t begin)
{
    std::get<GroupOp>(items[begin]).end = items.size();
    items.emplace_back(EndGroupOp{});
}

std::vector<DrawnItem> DisplayList::drawn() const
{
    std::vector<DrawnItem> result;
    struct Level
    {
        double opacity;
        QTransform transform;
    };
    std::vector<Level> stack{{1, QTransform()}};
    std::vector<const GroupOp*> groups;
    for (const auto& item : items) {
        if (const auto* group = std::get_if<GroupOp>(&item)) {
            stack.push_back({stack.back().opacity * group->opacity, group->transform * stack.back().transform});
            groups.push_back(group);
            continue;
        }
        if (std::holds_alternative<EndGroupOp>(item)) {
            if (stack.size() > 1) {
                stack.pop_back();
                groups.pop_back();
            }
            continue;
        }
        DrawnItem d;
        d.item = &item;
        d.opacity = stack.back().opacity;
        d.transform = stack.back().transform;
        d.bounds = d.transform.mapRect(frameOf(item));
        d.groups = groups;
        result.push_back(std::move(d));
    }
    return result;
}

std::vector<DrawnText> DisplayList::texts() const
{
    std::vector<DrawnText> result;
    for (const auto& [op, d] : drawnOf<TextOp>()) {
        DrawnText t;
        t.text = op->text;
        t.frame = d.bounds;
        if (!op->runs.empty()) {
            t.paint = op->runs.front().paint;
            t.font = op->runs.front().font;
        }
        t.opacity = d.opacity;
        t.op = op;
        result.push_back(std::move(t));
    }
    return result;
}

std::optional<DrawnText> DisplayList::text(const std::string& content) const
{
    for (auto& t : texts())
        if (t.text == content)
            return t;
    return std::nullopt;
}

} // namespace tarnwick::ui
