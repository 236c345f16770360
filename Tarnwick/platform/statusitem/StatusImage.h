#pragma once

// A picture for the tray in plain pixels, so the status item's interface needs no GUI library.
#include <cstdint>
#include <vector>

namespace tarnwick::platform {

struct StatusImage
{
    int width = 0; // pixels
    int height = 0;
    // 0xAARRGGBB, not premultiplied, row by row from the top; width × height entries.
    std::vector<std::uint32_t> pixels;

    bool isNull() const { return width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * height; }
    bool operator==(const StatusImage&) const = default;
};

} // namespace tarnwick::platform
