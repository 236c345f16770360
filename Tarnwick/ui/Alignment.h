#pragma once

// Where a child sits inside the space its parent gives it, per axis and combined.
namespace tarnwick::ui {

enum class HorizontalAlignment
{
    leading,
    center,
    trailing,
};

enum class VerticalAlignment
{
    top,
    center,
    bottom,
    firstTextBaseline,
    lastTextBaseline,
};

struct Alignment
{
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;

    static const Alignment center;
    static const Alignment leading;
    static const Alignment trailing;
    static const Alignment top;
    static const Alignment bottom;
    static const Alignment topLeading;
    static const Alignment topTrailing;
    static const Alignment bottomLeading;
    static const Alignment bottomTrailing;

    bool operator==(const Alignment&) const = default;
};

inline constexpr Alignment Alignment::center{};
inline constexpr Alignment Alignment::leading{HorizontalAlignment::leading, VerticalAlignment::center};
inline constexpr Alignment Alignment::trailing{HorizontalAlignment::trailing, VerticalAlignment::center};
inline constexpr Alignment Alignment::top{HorizontalAlignment::center, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottom{HorizontalAlignment::center, VerticalAlignment::bottom};
inline constexpr Alignment Alignment::topLeading{HorizontalAlignment::leading, VerticalAlignment::top};
inline constexpr Alignment Alignment::topTrailing{HorizontalAlignment::trailing, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottomLeading{HorizontalAlignment::leading, VerticalAlignment::bottom};
inline constexpr Alignment Alignment::bottomTrailing{HorizontalAlignment::trailing, VerticalAlignment::bottom};

// The offset of a child of the given extent inside a space of the given extent.
inline double alignedOffset(HorizontalAlignment alignment, double space, double extent)
{
    switch (alignment) {
    case HorizontalAlignment::leading:
        return 0;
    case HorizontalAlignment::center:
        return (space - extent) / 2;
    case HorizontalAlignment::trailing:
        return space - extent;
    }
    return 0;
}

// Baselines are resolved by the caller; here they fall back to the bottom edge.
inline double alignedOffset(VerticalAlignment alignment, double space, double extent)
{
    switch (alignment) {
    case VerticalAlignment::top:
        return 0;
    case VerticalAlignment::center:
        return (space - extent) / 2;
    case VerticalAlignment::bottom:
    case VerticalAlignment::firstTextBaseline:
    case VerticalAlignment::lastTextBaseline:
        return space - extent;
    }
    return 0;
}

} // namespace tarnwick::ui
