#pragma once

// The animation that state changes made inside withAnimation carry into the next rebuild.
#include "ui/Animation.h"

#include <functional>
#include <optional>

namespace tarnwick::ui {

struct Transaction
{
    std::optional<Animation> animation;
};

// The transaction of the state changes being made on this thread; empty outside withAnimation.
const Transaction& currentTransaction();

// Runs the body with the animation in effect for the state changes it makes.
void withAnimation(std::optional<Animation> animation, const std::function<void()>& body);

} // namespace tarnwick::ui
