#pragma once

// Keyboard focus for views: what a focusable view or a focus scope (an open menu) asks of the
// scene. Buttons and text inputs take focus by themselves; other controls ask with View::focusable.
#include "ui/Binding.h"

#include <Qt>
#include <functional>
#include <optional>

namespace tarnwick::ui {

struct KeyPress
{
    int key = 0; // a Qt::Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct FocusOptions
{
    // Follows whether this view holds keyboard focus; set to true, it moves focus here.
    std::optional<Binding<bool>> focused;
    // A key pressed while this view holds focus; answers whether it took the key. Keys it leaves
    // press the view (Space, Return) when it holds a button or a tap action.
    std::function<bool(const KeyPress&)> onKeyPress;
    // False: Tab and Shift+Tab pass over the view, which a press or its binding still focuses (the
    // unselected choices of a group that arrow keys move through).
    bool tabStop = true;
};

struct FocusScopeOptions
{
    // Escape while focus is inside the scope.
    std::function<void()> onExit;
};

} // namespace tarnwick::ui
