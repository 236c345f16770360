#pragma once

// Desktop services of a freedesktop session: addresses open with xdg-open, started on a worker
// thread so that the main thread never waits for it; files are shown by the file manager's FileManager1 interface on the session
// bus, or by opening their folder when no file manager offers it. Needs the GUI application.
#include "platform/desktop/Desktop.h"

namespace tarnwick::platform {

class FreedesktopDesktop final : public Desktop
{
public:
    Result<void> openUrl(const std::string& url) override;
    Result<void> revealFile(const std::filesystem::path& file) override;
};

} // namespace tarnwick::platform
