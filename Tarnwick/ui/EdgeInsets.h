#pragma once

// Lengths in points on each edge of a rectangle, and named sets of edges.
#include <QRectF>

namespace tarnwick::ui {

enum class Edges
{
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    horizontal = leading | trailing,
    vertical = top | bottom,
    all = horizontal | vertical,
};

constexpr Edges operator|(Edges a, Edges b)
{
    return static_cast<Edges>(static_cast<int>(a) | static_cast<int>(b));
}

constexpr bool contains(Edges set, Edges edge)
{
    return (static_cast<int>(set) & static_cast<int>(edge)) == static_cast<int>(edge);
}

struct EdgeInsets
{
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;

    static constexpr EdgeInsets uniform(double length) { return {length, length, length, length}; }
    static constexpr EdgeInsets on(Edges edges, double length)
    {
        return {contains(edges, Edges::top) ? length : 0, contains(edges, Edges::leading) ? length : 0,
                contains(edges, Edges::bottom) ? length : 0, contains(edges, Edges::trailing) ? length : 0};
    }

    double horizontal() const { return leading + trailing; }
    double vertical() const { return top + bottom; }
    QRectF inset(const QRectF& rect) const { return rect.adjusted(leading, top, -trailing, -bottom); }

    bool operator==(const EdgeInsets&) const = default;
};

} // namespace tarnwick::ui
