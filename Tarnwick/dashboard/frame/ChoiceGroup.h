#pragma once

// How the choices of one group take part in keyboard focus, as every toolkit's radio group does: Tab
// stops only at the chosen one (the first when none is), and Left and Right choose the one beside
// the focused one and focus it. Used by the segmented selectors and the tray style cards.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/Focus.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace tarnwick::dashboard {

// The focus options of each choice, for the presses of the group in order and the one chosen;
// the component that calls it keeps which choice holds focus in its view state.
std::vector<ui::FocusOptions> choiceGroupFocus(ui::Context& context, std::vector<std::function<void()>> presses,
                                               std::optional<std::size_t> chosen);

} // namespace tarnwick::dashboard
