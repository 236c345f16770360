#include "ui/paint/RenderCache.h"

#include "design/QtConversion.h"
#include "platform/core/HugePages.h"
#include "ui/Identity.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace tarnwick::ui {

namespace {

// A new image for a layer or a warm-up. A large one lies in huge pages: the first fill of a fresh
// window-sized image otherwise faults its memory in 4 KiB at a time.
QImage freshImage(QSize size)
{
    constexpr auto format = QImage::Format_ARGB32_Premultiplied;
    struct Block
    {
        void* data;
        std::size_t bytes;
    };
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    if (size.width() > 0 && size.height() > 0) {
        const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
        if (void* data = platform::allocateHugePageBlock(bytes))
            return QImage(
                static_cast<uchar*>(data), size.width(), size.height(), bytesPerLine, format,
                [](void* info) {
                    const auto* block = static_cast<Block*>(info);
                    platform::freeHugePageBlock(block->data, block->bytes);
                    delete block;
                },
                new Block{data, bytes});
    }
    return QImage(size, format);
}

} // namespace

RenderCache::RenderCache() = default;
RenderCache::~RenderCache() = default;

void RenderCache::clear()
{
    m_renderers.clear();
    m_symbols = Generations(256, unbounded);
    m_images = Generations(1024, imageBudget);
    m_layers = {};
    m_spare = QImage();
    m_kept = Generations(4096, keptBudget);
    m_layerClock = 0;
    m_paint = 0;
}

QSvgRenderer* RenderCache::renderer(const std::string& file)
{
    auto it = m_renderers.find(file);
    if (it == m_renderers.end()) {
        std::unique_ptr<QSvgRenderer> svg;
        QFile source(QString::fromStdString(file));
        // Symbol files are small; a larger one is not ours.
        constexpr qint64 maximumBytes = 256 * 1024;
        if (source.open(QIODevice::ReadOnly) && source.size() <= maximumBytes) {
            svg = std::make_unique<QSvgRenderer>(source.readAll());
            if (!svg->isValid())
                svg.reset();
        }
        it = m_renderers.emplace(file, std::move(svg)).first;
    }
    return it->second.get();
}

QImage RenderCache::symbol(const std::string& file, QSize pixels, const design::Color& color)
{
    if (pixels.isEmpty())
        return {};
    const std::uint64_t key = mixIdentity(
        mixIdentity(std::hash<std::string>{}(file), std::uint64_t(pixels.width()) << 32 | unsigned(pixels.height())),
        std::uint64_t(std::lround(color.red * 255)) << 24 | std::uint64_t(std::lround(color.green * 255)) << 16 |
            std::uint64_t(std::lround(color.blue * 255)) << 8 | std::uint64_t(std::lround(color.alpha * 255)));
    if (const QImage* found = m_symbols.find(key))
        return *found;
    QSvgRenderer* svg = renderer(file);
    if (!svg)
        return {};
    ++m_made;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg->render(&p, QRectF(0, 0, pixels.width(), pixels.height()));
        // Tint: keep the symbol's coverage, take the colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), design::toQColor(color));
    }
    return m_symbols.put(key, std::move(image));
}

std::size_t RenderCache::imageBytes() const
{
    std::size_t bytes = m_symbols.bytes() + m_images.bytes() + m_kept.bytes() + std::size_t(m_spare.sizeInBytes());
    for (const auto& layer : m_layers)
        bytes += std::size_t(layer.drawn.image.sizeInBytes());
    return bytes;
}

std::size_t RenderCache::Generations::bytes() const
{
    std::size_t bytes = 0;
    for (const auto* generation : {&m_recent, &m_older})
        for (const auto& [key, image] : *generation)
            bytes += std::size_t(image.sizeInBytes());
    return bytes;
}

const QImage* RenderCache::Generations::find(std::uint64_t key)
{
    if (auto it = m_recent.find(key); it != m_recent.end())
        return &it->second;
    auto it = m_older.find(key);
    if (it == m_older.end())
        return nullptr;
    QImage image = std::move(it->second);
    m_older.erase(it);
    return &put(key, std::move(image));
}

const QImage& RenderCache::Generations::put(std::uint64_t key, QImage image)
{
    auto it = m_recent.find(key);
    if (it == m_recent.end() && (m_recent.size() >= m_count || m_recentBytes >= m_bytes)) {
        m_older = std::move(m_recent);
        m_recent.clear();
        m_recentBytes = 0;
    }
    if (it != m_recent.end())
        m_recentBytes -= std::size_t(it->second.sizeInBytes());
    m_recentBytes += std::size_t(image.sizeInBytes());
    return m_recent.insert_or_assign(key, std::move(image)).first->second;
}

const RenderCache::DrawnLayer* RenderCache::findLayer(std::uint64_t key)
{
    for (auto& layer : m_layers)
        if (layer.key == key) {
            layer.used = ++m_layerClock;
            layer.reused = true;
            return &layer.drawn;
        }
    return nullptr;
}

void RenderCache::offerLayer(std::uint64_t key, const DrawnLayer& drawn)
{
    ++m_made;
    const std::size_t size = std::size_t(drawn.image.sizeInBytes());
    if (size > layerBytes)
        return;
    const auto bytes = [&] {
        std::size_t total = size;
        for (const auto& l : m_layers)
            total += std::size_t(l.drawn.image.sizeInBytes());
        return total;
    };
    // Layers never asked for again go first, then the least recently used.
    while (bytes() > layerBytes)
        m_layers.erase(std::min_element(m_layers.begin(), m_layers.end(), [](const Layer& a, const Layer& b) {
            return a.reused != b.reused ? !a.reused : a.used < b.used;
        }));
    m_layers.push_back({key, drawn, ++m_layerClock, m_paint, m_warming});
}

QImage RenderCache::newLayerImage(QSize size)
{
    constexpr auto format = QImage::Format_ARGB32_Premultiplied;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    // A small layer leaves it to the large one it is kept for.
    if (m_spare.isNull() || bytes <= 0 || m_spare.sizeInBytes() < bytes || bytes < m_spare.sizeInBytes() / 2)
        return freshImage(size);
    // The layer borrows the spare's memory and lets it go with its last copy.
    auto* owner = new QImage(std::exchange(m_spare, QImage()));
    return QImage(
        owner->bits(), size.width(), size.height(), bytesPerLine, format,
        [](void* image) { delete static_cast<QImage*>(image); }, owner);
}

void RenderCache::keepSpare(QImage image)
{
    // A spare shared with anyone else would be copied on first write, and gain nothing.
    if (image.isDetached())
        m_spare = std::move(image);
}

QImage RenderCache::takeSpare(QSize size)
{
    QImage spare = std::exchange(m_spare, QImage());
    if (spare.size() == size)
        return spare;
    spare = QImage();
    return freshImage(size);
}

void RenderCache::beginPaint()
{
    ++m_paint;
    std::erase_if(m_layers, [this](const Layer& l) { return !l.reused && l.paint + 1 < m_paint; });
}

} // namespace tarnwick::ui
