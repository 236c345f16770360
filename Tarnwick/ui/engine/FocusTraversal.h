#pragma once

// Which nodes keyboard focus may rest on, and in what order Tab visits them.
#include "ui/engine/Node.h"

#include <vector>

namespace tarnwick::ui::detail {

// Whether focus may rest on the node itself: an enabled button, focusable view or text input.
bool takesFocus(Node* node);
// Whether the node is a focus scope (an open menu).
bool isFocusScope(Node* node);
// Whether focus may stay on the node: it takes focus (or is a scope) and no hidden, inert or
// disabled view holds it.
bool canHoldFocus(Node* node);
// Whether focus that rests on the node may stay there: it can hold focus, or it is a focusable
// view that was disabled while it held focus (a button busy with the work it started) and is shown.
bool canKeepFocus(Node* node);
// The nodes under `root` that take focus, in tree (reading) order. Hidden, inert and disabled
// subtrees are skipped, and so are the views inside a focusable view (the view stands for them);
// `keep`, a disabled view that holds focus, keeps its place in the order.
std::vector<Node*> focusOrder(Node* root, Node* keep = nullptr);
// Whether focusOrder(root) would find any stop; it looks no further than the first.
bool hasFocusStop(Node* root);
// The nearest focus scope holding the node (the node itself included), or null.
Node* enclosingScope(Node* node);
// What a press at the hit path (deepest first) focuses: the outermost view that takes focus below
// the nearest scope; the scope itself when the press missed every such view inside it; else null.
Node* focusTargetOfPress(const std::vector<Node*>& path);
// The action that Space or Return runs on a focused node: its own button or tap action, else that
// of the first enabled button or tap inside it.
std::function<void()> pressAction(Node* node);

} // namespace tarnwick::ui::detail
