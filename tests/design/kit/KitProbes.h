#pragma once

// Small readers of a display list shared by the input-control tests.
#include "design/Color.h"
#include "ui/paint/DisplayList.h"

#include <algorithm>
#include <vector>

namespace tarnwick::design {

// Whether any group around the drawn item casts this shadow.
inline bool castsShadow(const ui::DrawnItem& item, const ui::ShadowStyle& shadow)
{
    return std::any_of(item.groups.begin(), item.groups.end(),
                       [&](const ui::GroupOp* g) { return g->shadow && *g->shadow == shadow; });
}

// The fraction of the way from `from` to `to` that `now` has come.
inline double progress(double from, double to, double now)
{
    return (now - from) / (to - from);
}

} // namespace tarnwick::design
