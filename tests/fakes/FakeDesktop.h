#pragma once

// Records what the model asked the desktop to open or show. A request made while `failure` is set
// fails with it when the test calls answer(), after the request, as the real desktop tells most
// failures once its opener has ended.
#include "platform/desktop/Desktop.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::testing {

class FakeDesktop final : public platform::Desktop
{
public:
    void openUrl(const std::string& url, Failed failed) override
    {
        openedUrls.push_back(url);
        hold(std::move(failed));
    }
    void revealFile(const std::filesystem::path& file, Failed failed) override
    {
        revealedFiles.push_back(file);
        hold(std::move(failed));
    }

    // Tells the failures of the requests made so far.
    void answer()
    {
        auto waiting = std::exchange(m_waiting, {});
        for (const auto& [failed, error] : waiting)
            if (failed)
                failed(error);
    }

    std::vector<std::string> openedUrls;
    std::vector<std::filesystem::path> revealedFiles;
    std::optional<platform::Error> failure; // set: every request fails with it (still recorded)

private:
    void hold(Failed failed)
    {
        if (failure)
            m_waiting.emplace_back(std::move(failed), *failure);
    }

    std::vector<std::pair<Failed, platform::Error>> m_waiting;
};

} // namespace tarnwick::testing
