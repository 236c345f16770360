#pragma once

// What the host of the quick panel hands down to its views: the application model and the
// clipboard. Both are absent by default; the panel then shows the placeholder limits and copies nothing.
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "platform/clipboard/Clipboard.h"

#include <cstdint>
#include <memory>

namespace tarnwick::menubar {

// The one key every window host fills (model/AppModelKey.h).
using AppModelKey = app::AppModelKey;

struct ClipboardKey
{
    using Value = std::shared_ptr<platform::Clipboard>;
    static Value defaultValue() { return nullptr; }
};

// How often the panel's window has opened. Each opening puts the keyboard focus on the runway
// headline, without a ring, so a screen reader starts with the reading.
struct PanelOpeningsKey
{
    using Value = std::uint64_t;
    static Value defaultValue() { return 0; }
};

} // namespace tarnwick::menubar
