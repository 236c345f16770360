#pragma once

// The environment value through which the windows hand the app model to the views they host.
// The hosts rebuild their content whenever the model is about to change.
#include <memory>

namespace tarnwick::app {

class AppModel;

struct AppModelKey
{
    using Value = std::shared_ptr<AppModel>;
    static Value defaultValue() { return nullptr; }
};

} // namespace tarnwick::app
