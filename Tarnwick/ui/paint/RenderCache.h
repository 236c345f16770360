#pragma once

// What the painter keeps between frames: symbol renderers and their tinted rasters, the blurred
// masks of shadows, drawn layers and small items drawn once. Owned by whoever paints (a host view, an offscreen render).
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

    // Lets everything go (the host hides; what it draws next is made again).
    void clear();
    // The bytes of every image kept.
    std::size_t imageBytes() const;
    // How many images it has made so far: layers, shadows and corners, symbols, kept items.
    std::size_t madeImages() const { return m_made; }
    // While warming (drawing content ahead of its first showing), the layers made stay as if used
    // again, until the byte budget or a clear lets them go.
    void setWarming(bool warming) { m_warming = warming; }

    // The symbol file drawn at the pixel size in one colour; null when the file cannot be read.
    QImage symbol(const std::string& file, QSize pixels, const design::Color& color);

    // An image (a shadow, a shape's corner) cached under the key, made with `make` when absent.
    template <class Make> QImage image(std::uint64_t key, Make&& make)
    {
        if (const QImage* found = m_images.find(key))
            return *found;
        ++m_made;
        return m_images.put(key, make());
    }

    // A drawn layer and, for one under a shadow, a hash of its coverage (alpha): layers that differ
    // only in colour cast the same shadow.
    struct DrawnLayer
    {
        QImage image;
        std::uint64_t coverage = 0;
        QRect opaque; // a part where every pixel is, empty when not known
    };

    // A drawn layer under its key, made when absent. A layer made in one paint and not asked for
    // in the next goes at the start of the one after (content that changes every frame holds no
    // memory for long); least recently used layers go past a byte budget.
    template <class Make> DrawnLayer layer(std::uint64_t key, Make&& make)
    {
        if (const DrawnLayer* kept = findLayer(key))
            return *kept;
        DrawnLayer made = make();
        offerLayer(key, made);
        return made;
    }
    // A paint begins.
    void beginPaint();

    // Memory for a new layer of the size, taken from the spare when it is large enough. Pages a
    // process has not touched yet fault in one at a time as a layer is first filled, which makes
    // the first layer of a change (a pane fading out) several times dearer than drawing it.
    QImage newLayerImage(QSize size);
    // Keeps an image, its pages already touched, as the spare for the next new layer.
    void keepSpare(QImage image);
    // The spare when it has the size, else a new image once the spare has gone (so that its
    // memory serves the new one).
    QImage takeSpare(QSize size);

    // A small item drawn into an image of its own, under its key: made the second time the key is
    // asked for and kept; null before that (the caller then draws the item itself), so that an
    // item that changes every frame costs nothing extra.
    template <class Make> QImage kept(std::uint64_t key, Make&& make)
    {
        const QImage* seen = m_kept.find(key);
        if (!seen)
            return m_kept.put(key, QImage());
        if (!seen->isNull())
            return *seen;
        ++m_made;
        return m_kept.put(key, make());
    }

    // Images under keys within a count and a byte budget. Past half of either, the entries not
    // asked for since the last such turn go, so what recent frames use stays.
    class Generations
    {
    public:
        Generations(std::size_t count, std::size_t bytes) : m_count(count / 2), m_bytes(bytes / 2) {}
        // The image under the key (moved into the recent half), or null when absent.
        const QImage* find(std::uint64_t key);
        const QImage& put(std::uint64_t key, QImage image);
        std::size_t bytes() const;

    private:
        std::unordered_map<std::uint64_t, QImage> m_recent;
        std::unordered_map<std::uint64_t, QImage> m_older;
        std::size_t m_recentBytes = 0;
        std::size_t m_count;
        std::size_t m_bytes;
    };

private:
    static constexpr std::size_t unbounded = std::size_t(-1);
    static constexpr std::size_t layerBytes = 32u << 20;
    // Shadows and corners: a window of large cards blurs a few megabytes of masks.
    static constexpr std::size_t imageBudget = 16u << 20;
    static constexpr std::size_t keptBudget = 8u << 20;
    struct Layer
    {
        std::uint64_t key = 0;
        DrawnLayer drawn;
        std::uint64_t used = 0;
        std::uint64_t paint = 0; // the paint that made it
        bool reused = false;
    };
    const DrawnLayer* findLayer(std::uint64_t key);
    void offerLayer(std::uint64_t key, const DrawnLayer& drawn);
    QSvgRenderer* renderer(const std::string& file);

    std::unordered_map<std::string, std::unique_ptr<QSvgRenderer>> m_renderers;
    Generations m_symbols{256, unbounded};
    Generations m_images{1024, imageBudget};
    std::vector<Layer> m_layers;
    Generations m_kept{4096, keptBudget};
    QImage m_spare;
    std::uint64_t m_layerClock = 0;
    std::uint64_t m_paint = 0;
    std::size_t m_made = 0;
    bool m_warming = false;
};

} // namespace tarnwick::ui
