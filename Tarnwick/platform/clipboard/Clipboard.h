#pragma once

// The desktop's clipboard, for views that copy a text for the user to paste elsewhere.
#include <string>

namespace tarnwick::platform {

class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // Replaces whatever the clipboard holds with the plain text, exactly as given.
    virtual void setText(const std::string& text) = 0;
};

} // namespace tarnwick::platform
