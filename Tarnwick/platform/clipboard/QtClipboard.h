#pragma once

// The clipboard of the running QGuiApplication; main thread only.
#include "platform/clipboard/Clipboard.h"

namespace tarnwick::platform {

class QtClipboard final : public Clipboard
{
public:
    void setText(const std::string& text) override;
    void setPngImage(const std::string& png, double scale) override;
};

} // namespace tarnwick::platform
