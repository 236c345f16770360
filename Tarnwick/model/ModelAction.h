#pragma once

// The one way a view or window acts on the app model from a callback: the callback holds the model
// weakly, so a view keeps no model alive, and a call that comes after the model is gone does nothing.
#include <memory>
#include <utility>

namespace tarnwick::app {

class AppModel;

// A callback that runs `action(model, arguments...)` while the model lives.
template <class Action> auto onModel(const std::shared_ptr<AppModel>& model, Action action)
{
    return [weak = std::weak_ptr<AppModel>(model), action = std::move(action)](auto&&... arguments) {
        if (const auto strong = weak.lock())
            action(*strong, std::forward<decltype(arguments)>(arguments)...);
    };
}

} // namespace tarnwick::app
