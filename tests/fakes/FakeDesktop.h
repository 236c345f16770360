#pragma once

// Records what the model asked the desktop to open or show.
#include "platform/desktop/Desktop.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tarnwick::testing {

class FakeDesktop final : public platform::Desktop
{
public:
    void openUrl(const std::string& url) override { openedUrls.push_back(url); }
    void revealFile(const std::filesystem::path& file) override { revealedFiles.push_back(file); }

    std::vector<std::string> openedUrls;
    std::vector<std::filesystem::path> revealedFiles;
};

} // namespace tarnwick::testing
