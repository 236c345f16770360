#pragma once

// A Downloads folder chosen by the test: a path (existing or not), or none at all.
#include "platform/downloads/DownloadsFolder.h"

#include <filesystem>
#include <optional>

namespace tarnwick::testing {

class FakeDownloadsFolder final : public platform::DownloadsFolder
{
public:
    explicit FakeDownloadsFolder(std::optional<std::filesystem::path> folder) : folder(std::move(folder)) {}

    std::optional<std::filesystem::path> location() const override
    {
        ++asked;
        return folder;
    }

    std::optional<std::filesystem::path> folder;
    mutable int asked = 0;
};

} // namespace tarnwick::testing
