#pragma once

// Records every text and image put on the clipboard.
#include "platform/clipboard/Clipboard.h"

#include <string>
#include <vector>

namespace tarnwick::testing {

class FakeClipboard final : public platform::Clipboard
{
public:
    void setText(const std::string& text) override { texts.push_back(text); }
    void setPngImage(const std::string& png, double scale) override
    {
        images.push_back(png);
        scales.push_back(scale);
    }

    std::vector<std::string> texts;
    std::vector<std::string> images; // PNG bytes
    std::vector<double> scales;
};

} // namespace tarnwick::testing
