#pragma once

// What the week strip's "Share card" button does with the card it drew: the shell saves it in the
// Downloads folder, copies it and shows it in the file manager, away from the UI thread, and calls
// `done` on the main thread with the saved file or what went wrong, in words for the user. The
// dashboard window's host puts it into the environment; without it the button does nothing.
#include "platform/core/Result.h"

#include <QImage>
#include <filesystem>
#include <functional>

namespace tarnwick::dashboard {

using ShareAction = std::function<void(QImage card, std::function<void(platform::Result<std::filesystem::path>)> done)>;

struct ShareActionKey
{
    using Value = ShareAction;
    static Value defaultValue() { return {}; }
};

} // namespace tarnwick::dashboard
