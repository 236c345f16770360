#pragma once

// What the host of the quick panel hands down to its views: the application model and the
// clipboard. Both are absent by default; the panel then shows the placeholder limits and copies nothing.
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "platform/clipboard/Clipboard.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarnwick::menubar {

// The one key every window host fills (model/AppModelKey.h).
using AppModelKey = app::AppModelKey;

struct ClipboardKey
{
    using Value = std::shared_ptr<platform::Clipboard>;
    static Value defaultValue() { return nullptr; }
};

// The panel window's latest opening: how often it has opened, and the line it opens with (why a
// usage page chosen in the tray item's menu did not open), shown and said; else empty. Each opening
// puts the keyboard focus on the runway headline, without a ring, so a screen reader starts with
// the reading.
struct PanelOpening
{
    std::uint64_t count = 0;
    std::string notice;

    bool operator==(const PanelOpening&) const = default;
};

struct PanelOpeningsKey
{
    using Value = PanelOpening;
    static Value defaultValue() { return {}; }
};

} // namespace tarnwick::menubar
