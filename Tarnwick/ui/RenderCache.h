#pragma once

// What the painter keeps between frames: symbol renderers and their tinted rasters, and the
// blurred masks of shadows. Owned by whoever paints (a host view, an offscreen render).
#include "design/Color.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class QSvgRenderer;

namespace tarnwick::ui {

class RenderCache
{
public:
    RenderCache();
    ~RenderCache();
    RenderCache(const RenderCache&) = delete;
    RenderCache& operator=(const RenderCache&) = delete;

    // The symbol file drawn at the pixel size in one colour; null when the file cannot be read.
    QImage symbol(const std::string& file, QSize pixels, const design::Color& color);

    // An image (a shadow, a shape's corner) cached under the key, made with `make` when absent.
    template <class Make> QImage image(std::uint64_t key, Make&& make)
    {
        if (auto it = m_images.find(key); it != m_images.end())
            return it->second;
        if (m_images.size() >= 4 * limit)
            m_images.clear();
        return m_images.emplace(key, make()).first->second;
    }

private:
    static constexpr std::size_t limit = 256;
    QSvgRenderer* renderer(const std::string& file);

    std::unordered_map<std::string, std::unique_ptr<QSvgRenderer>> m_renderers;
    std::unordered_map<std::uint64_t, QImage> m_symbols;
    std::unordered_map<std::uint64_t, QImage> m_images;
};

} // namespace tarnwick::ui
