#pragma once

// Readable GoogleTest output for design values.
#include "design/Color.h"
#include "design/OKLCH.h"

#include <ostream>

namespace tarnwick::design {

inline void PrintTo(const OKLCH& v, std::ostream* os)
{
    *os << "oklch(" << v.l << " " << v.c << " " << v.h << " / " << v.alpha << ")";
}

inline void PrintTo(const Color& c, std::ostream* os)
{
    *os << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

} // namespace tarnwick::design
