#pragma once

// The desktop's clipboard, for views that copy a text or an image for the user to paste elsewhere.
#include <string>

namespace tarnwick::platform {

class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // Replaces whatever the clipboard holds with the plain text, exactly as given.
    virtual void setText(const std::string& text) = 0;
    // Replaces it with the image of the PNG bytes, `scale` pixels per point; bytes that are not a
    // PNG image leave the clipboard as it was.
    virtual void setPngImage(const std::string& png, double scale) = 0;
};

} // namespace tarnwick::platform
