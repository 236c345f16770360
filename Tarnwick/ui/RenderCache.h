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
#include <vector>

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

    // A drawn layer under its key: kept from the second time it is drawn, so that a layer drawn
    // once (changing content) costs no memory; least recently used layers go past a byte budget.
    template <class Make> QImage layer(std::uint64_t key, Make&& make)
    {
        if (const QImage* kept = findLayer(key))
            return *kept;
        QImage made = make();
        offerLayer(key, made);
        return made;
    }

private:
    static constexpr std::size_t limit = 256;
    static constexpr std::size_t layerBytes = 32u << 20;
    struct Layer
    {
        std::uint64_t key = 0;
        QImage image; // null while only seen once
        std::uint64_t used = 0;
    };
    const QImage* findLayer(std::uint64_t key);
    void offerLayer(std::uint64_t key, const QImage& image);
    QSvgRenderer* renderer(const std::string& file);

    std::unordered_map<std::string, std::unique_ptr<QSvgRenderer>> m_renderers;
    std::unordered_map<std::uint64_t, QImage> m_symbols;
    std::unordered_map<std::uint64_t, QImage> m_images;
    std::vector<Layer> m_layers;
    std::uint64_t m_layerClock = 0;
};

} // namespace tarnwick::ui
