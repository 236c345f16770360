#pragma once

// The desktop's shared services: opening an address in the default browser and showing a file
// in the file manager. Both ask and return at once: a failure says nothing could be started to do
// it (no browser or file manager); what the started program does is not reported.
#include "platform/core/Result.h"

#include <filesystem>
#include <string>

namespace tarnwick::platform {

class Desktop
{
public:
    virtual ~Desktop() = default;

    virtual Result<void> openUrl(const std::string& url) = 0;
    // Shows the file's folder with the file selected.
    virtual Result<void> revealFile(const std::filesystem::path& file) = 0;
};

} // namespace tarnwick::platform
