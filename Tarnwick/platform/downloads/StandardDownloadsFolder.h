#pragma once

// The Downloads folder of the XDG user directories (XDG_DOWNLOAD_DIR, else ~/Downloads), as Qt's
// standard paths resolve it.
#include "platform/downloads/DownloadsFolder.h"

namespace tarnwick::platform {

class StandardDownloadsFolder final : public DownloadsFolder
{
public:
    std::optional<std::filesystem::path> location() const override;
};

} // namespace tarnwick::platform
