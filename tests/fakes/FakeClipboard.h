#pragma once

// Records every text put on the clipboard.
#include "platform/clipboard/Clipboard.h"

#include <string>
#include <vector>

namespace tarnwick::testing {

class FakeClipboard final : public platform::Clipboard
{
public:
    void setText(const std::string& text) override { texts.push_back(text); }

    std::vector<std::string> texts;
};

} // namespace tarnwick::testing
