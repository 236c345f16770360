#pragma once

// ASCII case folding, for texts whose other characters stay as they are.
#include <string>
#include <string_view>

namespace tarnwick::platform {

// `text` with A–Z turned to a–z; every other byte unchanged.
inline std::string asciiLowercased(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace tarnwick::platform
