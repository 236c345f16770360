#pragma once

// Readable GoogleTest output for view-layer values.
#include "ui/Paint.h"

#include <ostream>

namespace tarnwick::ui {

inline void PrintTo(const Paint& paint, std::ostream* os)
{
    auto color = [os](const design::Color& c) {
        *os << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
    };
    if (const auto* c = paint.color()) {
        color(*c);
        return;
    }
    *os << "gradient[";
    for (const auto& stop : paint.gradient()->stops) {
        color(stop.color);
        *os << " @" << stop.location << " ";
    }
    *os << "]";
}

} // namespace tarnwick::ui
