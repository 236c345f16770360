#pragma once

// The desktop's shared services: opening an address in the default browser and showing a file
// in the file manager. Both ask and return at once, on the main thread. `failed`, when given, is
// called on the main thread, during the call or after it, when nothing opened what was asked: no
// opener could be started, or the one started ended saying it opened nothing. Success is not
// reported, and what a program the opener started does later is not followed.
#include "platform/core/Result.h"

#include <filesystem>
#include <functional>
#include <string>

namespace tarnwick::platform {

class Desktop
{
public:
    using Failed = std::function<void(const Error&)>;

    virtual ~Desktop() = default;

    virtual void openUrl(const std::string& url, Failed failed) = 0;
    // Shows the file's folder with the file selected.
    virtual void revealFile(const std::filesystem::path& file, Failed failed) = 0;
};

} // namespace tarnwick::platform
