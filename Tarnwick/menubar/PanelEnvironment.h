#pragma once

// What the host of the quick panel hands down to its views: the application model and the
// clipboard. Both are absent by default; the panel then shows the placeholder limits and copies nothing.
#include "app/AppModel.h"
#include "platform/clipboard/Clipboard.h"

#include <memory>

namespace tarnwick::menubar {

struct AppModelKey
{
    using Value = std::shared_ptr<app::AppModel>;
    static Value defaultValue() { return nullptr; }
};

struct ClipboardKey
{
    using Value = std::shared_ptr<platform::Clipboard>;
    static Value defaultValue() { return nullptr; }
};

} // namespace tarnwick::menubar
