#pragma once

// A scene drawn offscreen the way the program's host draws it: a full frame paints the whole
// window; a changed frame updates the scene, works out the damage against what was last shown and
// paints only that region, clipped to it. Also finds where a text or a keyed view was drawn.
#include "ui/DisplayListDamage.h"
#include "ui/DisplayListPainter.h"
#include "ui/RenderCache.h"
#include "ui/Scene.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::bench {

class SceneFrames
{
public:
    SceneFrames(QSizeF size, double scale, ui::Environment environment, ui::View content)
        : m_image(int(size.width() * scale), int(size.height() * scale), QImage::Format_ARGB32_Premultiplied)
    {
        m_image.setDevicePixelRatio(scale);
        scene.setEnvironment(std::move(environment));
        scene.setContent(std::move(content));
        scene.setContainerSize(size);
        fullFrame();
    }

    // Rebuilds nothing by itself: brings the scene up to date, then paints the whole window.
    std::size_t fullFrame()
    {
        settle();
        m_shown = ui::paintedItems(scene.displayList());
        m_image.fill(Qt::transparent);
        QPainter painter(&m_image);
        return ui::paintDisplayList(painter, scene.displayList(), m_cache);
    }

    // The scene rebuilt from scratch and painted whole.
    std::size_t rebuiltFrame()
    {
        scene.invalidate();
        return fullFrame();
    }

    // What the host does after an event: update, damage against the last shown list, a paint
    // clipped to the damaged region. Answers the number of items painted.
    std::size_t changedFrame()
    {
        settle();
        auto shown = ui::paintedItems(scene.displayList());
        const auto rects = ui::damage(m_shown, shown);
        m_shown = std::move(shown);
        QRegion region;
        for (const auto& rect : rects)
            region += rect.toAlignedRect();
        m_lastDamage = region;
        if (region.isEmpty())
            return 0;
        QPainter painter(&m_image);
        painter.setClipRegion(region);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(region.boundingRect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return ui::paintDisplayList(painter, scene.displayList(), m_cache, QRectF(region.boundingRect()));
    }

    // The region the last changed frame repainted, in points.
    const QRegion& lastDamage() const { return m_lastDamage; }
    const QImage& image() const { return m_image; }

    QRectF textFrame(const std::string& text)
    {
        const auto found = scene.displayList().text(text);
        return found ? found->frame : QRectF();
    }
    QPointF textCentre(const std::string& text) { return textFrame(text).center(); }
    QPointF centreOf(const char* key) const { return scene.frameOf(ui::IdKey(key)).value_or(QRectF()).center(); }

    ui::Scene scene{ui::Scene::Options{nullptr, true}};

private:
    void settle()
    {
        while (scene.needsUpdate())
            scene.update();
    }

    QImage m_image;
    ui::RenderCache m_cache;
    std::vector<ui::PaintedItem> m_shown;
    QRegion m_lastDamage;
};

} // namespace tarnwick::bench
