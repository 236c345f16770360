#pragma once

// How a button looks: it gets the button's label and whether it is pressed, and returns the view to draw.
// Installed for a subtree with View::buttonStyle; buttons without one draw their label unchanged.
#include "ui/Environment.h"
#include "ui/View.h"

#include <memory>

namespace tarnwick::ui {

struct ButtonStyleConfiguration
{
    View label;
    bool isPressed = false;
};

class ButtonStyle
{
public:
    virtual ~ButtonStyle() = default;
    virtual View makeBody(const ButtonStyleConfiguration& configuration) const = 0;
};

struct ButtonStyleKey
{
    using Value = std::shared_ptr<const ButtonStyle>;
    static Value defaultValue() { return nullptr; }
};

} // namespace tarnwick::ui
