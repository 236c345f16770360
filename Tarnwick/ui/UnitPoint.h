#pragma once

// A point in a rectangle's unit space: (0, 0) its top-leading corner, (1, 1) its bottom-trailing one.
#include <QRectF>

namespace tarnwick::ui {

struct UnitPoint
{
    double x = 0.5;
    double y = 0.5;

    static const UnitPoint center;
    static const UnitPoint topLeading;
    static const UnitPoint top;
    static const UnitPoint bottom;
    static const UnitPoint leading;
    static const UnitPoint trailing;

    QPointF in(const QRectF& rect) const { return {rect.x() + x * rect.width(), rect.y() + y * rect.height()}; }

    bool operator==(const UnitPoint&) const = default;
};

inline constexpr UnitPoint UnitPoint::center{0.5, 0.5};
inline constexpr UnitPoint UnitPoint::topLeading{0, 0};
inline constexpr UnitPoint UnitPoint::top{0.5, 0};
inline constexpr UnitPoint UnitPoint::bottom{0.5, 1};
inline constexpr UnitPoint UnitPoint::leading{0, 0.5};
inline constexpr UnitPoint UnitPoint::trailing{1, 0.5};

} // namespace tarnwick::ui
