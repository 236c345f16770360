#pragma once

// What the week strip's "Share card" button does with the card it drew: the shell saves it in the
// Downloads folder, copies it and shows it in the file manager, away from the UI thread, and tells
// the strip on the main thread, in words for the user, through `ShareReplies`. The dashboard
// window's host puts it into the environment; without it the button does nothing.
#include "platform/core/Result.h"

#include <QImage>
#include <filesystem>
#include <functional>

namespace tarnwick::dashboard {

// `saved` once, with the saved file or why it was not saved; then, for a saved card, `notShown` at
// most once, with why no file manager showed it.
struct ShareReplies
{
    std::function<void(platform::Result<std::filesystem::path>)> saved;
    std::function<void(const platform::Error&)> notShown;
};

using ShareAction = std::function<void(QImage card, ShareReplies replies)>;

struct ShareActionKey
{
    using Value = ShareAction;
    static Value defaultValue() { return {}; }
};

} // namespace tarnwick::dashboard
