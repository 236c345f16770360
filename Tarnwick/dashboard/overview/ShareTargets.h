#pragma once

// Where a shared week image goes: the Downloads folder, the clipboard and the file manager. The
// dashboard window's host puts them into the environment; without them sharing saves nothing.
#include "platform/clipboard/Clipboard.h"
#include "platform/desktop/Desktop.h"
#include "platform/downloads/DownloadsFolder.h"

#include <memory>

namespace tarnwick::dashboard {

struct ShareTargets
{
    std::shared_ptr<platform::DownloadsFolder> downloads;
    std::shared_ptr<platform::Clipboard> clipboard;
    std::shared_ptr<platform::Desktop> desktop;
};

struct ShareTargetsKey
{
    using Value = ShareTargets;
    static Value defaultValue() { return {}; }
};

} // namespace tarnwick::dashboard
