#pragma once

// The size a parent offers a child during layout. An absent dimension asks for the child's ideal
// size; 0 asks for its minimum and infinity for its maximum.
#include <QSizeF>
#include <limits>
#include <optional>

namespace tarnwick::ui {

inline constexpr double infinity = std::numeric_limits<double>::infinity();

struct ProposedSize
{
    std::optional<double> width;
    std::optional<double> height;

    static ProposedSize unspecified() { return {}; }
    static ProposedSize zero() { return {0.0, 0.0}; }
    static ProposedSize infinite() { return {infinity, infinity}; }
    static ProposedSize of(const QSizeF& size) { return {size.width(), size.height()}; }

    // Absent dimensions filled from the fallback.
    QSizeF replacingUnspecified(const QSizeF& fallback) const
    {
        return {width.value_or(fallback.width()), height.value_or(fallback.height())};
    }

    bool operator==(const ProposedSize&) const = default;
};

} // namespace tarnwick::ui
