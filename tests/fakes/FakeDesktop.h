#pragma once

// Records what the model asked the desktop to open or show; can be told to fail.
#include "platform/desktop/Desktop.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::testing {

class FakeDesktop final : public platform::Desktop
{
public:
    platform::Result<void> openUrl(const std::string& url) override
    {
        openedUrls.push_back(url);
        return answer();
    }
    platform::Result<void> revealFile(const std::filesystem::path& file) override
    {
        revealedFiles.push_back(file);
        return answer();
    }

    std::vector<std::string> openedUrls;
    std::vector<std::filesystem::path> revealedFiles;
    std::optional<platform::Error> failure; // set: every request fails with it (still recorded)

private:
    platform::Result<void> answer() const
    {
        if (failure)
            return *failure;
        return {};
    }
};

} // namespace tarnwick::testing
