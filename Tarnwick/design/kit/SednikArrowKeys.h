#pragma once

// Arrow keys over a row of choices (tabs, segmented selectors): Left and Right choose the item
// before or after the selected one, stopping at the ends.
#include "ui/Focus.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace tarnwick::design {

// A key handler for View::focusable. A choice runs only when the selection moves; without a
// selection, Right chooses the first item and Left the last.
std::function<bool(const ui::KeyPress&)> sednikArrowKeyChoice(std::vector<std::function<void()>> choices,
                                                             std::optional<std::size_t> selected);

} // namespace tarnwick::design
