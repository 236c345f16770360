#pragma once

// The desktop's shared services: opening an address in the default browser and showing a file
// in the file manager. Both ask and return at once; the outcome is not reported.
#include <filesystem>
#include <string>

namespace tarnwick::platform {

class Desktop
{
public:
    virtual ~Desktop() = default;

    virtual void openUrl(const std::string& url) = 0;
    // Shows the file's folder with the file selected.
    virtual void revealFile(const std::filesystem::path& file) = 0;
};

} // namespace tarnwick::platform
