#pragma once

// Reads a scene's shown node tree as accessibility elements: texts, buttons, text inputs and the
// views the accessibility modifiers mark, with the frames and states of the last presentation.
#include "ui/Accessibility.h"
#include "ui/engine/Node.h"

#include <functional>
#include <optional>
#include <vector>

namespace tarnwick::ui {

struct AccessibilityTree
{
    std::vector<AccessibilityElement> elements; // parents before their children
    std::vector<Node*> nodes;                   // the node of each element

    // `focused`: the identity of the view with keyboard focus; its element reads as focused.
    static AccessibilityTree of(Node* root, std::optional<Identity> focused = std::nullopt);
    // What a press on the element performs: its own tap, one inside it when it reads its children
    // as part of itself, or that of the nearest view around it. Null when none, or disabled.
    static std::function<void()> tapOf(Node& element);
};

} // namespace tarnwick::ui
