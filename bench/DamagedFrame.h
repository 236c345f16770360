#pragma once

// What a host does for one frame after input (a pointer move): the scene's update, the damage
// between the drawing items last shown and the new ones, and a paint of the damaged region only,
// clipped to it as a widget's paint event is. Shared by the benches of hover frames.
#include "ui/Scene.h"
#include "ui/paint/DisplayListDamage.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSizeF>
#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

namespace tarnwick::bench {

class DamagedFrame
{
public:
    // A canvas of the size at the scale; the scene is the caller's and outlives this.
    DamagedFrame(ui::Scene& scene, QSizeF size, double scale)
        : m_scene(scene), m_image(int(size.width() * scale) + 2, int(size.height() * scale) + 2,
                                  QImage::Format_ARGB32_Premultiplied)
    {
        m_image.setDevicePixelRatio(scale);
    }

    // Updates and paints everything (a window's first frame), remembering what it shows.
    void paintAll()
    {
        m_scene.update();
        m_shown = ui::paintedItems(m_scene.displayList());
        m_image.fill(Qt::transparent);
        QPainter painter(&m_image);
        m_painted = ui::paintDisplayList(painter, m_scene.displayList(), m_cache);
        m_region = QRegion(m_image.rect());
    }

    // Updates, then repaints only where the drawing changed; answers the items painted.
    std::size_t paintChanged()
    {
        const auto begin = Clock::now();
        m_scene.update();
        const auto updated = Clock::now();
        auto shown = ui::paintedItems(m_scene.displayList());
        const auto rects = ui::damage(m_shown, shown);
        m_shown = std::move(shown);
        m_region = QRegion();
        for (const auto& rect : rects)
            m_region += rect.toAlignedRect();
        m_painted = 0;
        const auto damaged = Clock::now();
        m_updateSeconds += std::chrono::duration<double>(updated - begin).count();
        m_damageSeconds += std::chrono::duration<double>(damaged - updated).count();
        if (m_region.isEmpty())
            return 0;
        QPainter painter(&m_image);
        painter.setClipRegion(m_region);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(m_region.boundingRect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painted = ui::paintDisplayList(painter, m_scene.displayList(), m_cache, QRectF(m_region.boundingRect()));
        m_paintSeconds += std::chrono::duration<double>(Clock::now() - damaged).count();
        return m_painted;
    }

    // Wall time spent so far in paintChanged's three steps: the scene's update (build, layout,
    // display list), the damage and the clipped paint.
    double updateSeconds() const { return m_updateSeconds; }
    double damageSeconds() const { return m_damageSeconds; }
    double paintSeconds() const { return m_paintSeconds; }

    // The region the last frame painted (points) and how many drawing items it replayed.
    const QRegion& region() const { return m_region; }
    std::size_t painted() const { return m_painted; }
    const QImage& image() const { return m_image; }
    ui::RenderCache& cache() { return m_cache; }

private:
    using Clock = std::chrono::steady_clock;

    ui::Scene& m_scene;
    ui::RenderCache m_cache;
    QImage m_image;
    std::vector<ui::PaintedItem> m_shown;
    QRegion m_region;
    std::size_t m_painted = 0;
    double m_updateSeconds = 0;
    double m_damageSeconds = 0;
    double m_paintSeconds = 0;
};

} // namespace tarnwick::bench
