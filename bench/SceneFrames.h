#pragma once

// A dashboard scene drawn offscreen in a window of a size at a scale: a full frame rebuilds the
// scene and paints the whole window; a changed frame is what a host does after input (see
// DamagedFrame). Also finds where a text or a keyed view was drawn.
#include "DamagedFrame.h"
#include "fakes/SceneHarness.h"

#include <chrono>
#include <string>
#include <utility>

namespace tarnwick::bench {

class SceneFrames : public testing::SceneHarness
{
public:
    // `animated`: changes animate on the harness's fake clock, as in a window.
    SceneFrames(QSizeF size, double scale, ui::Environment environment, ui::View content, bool animated = false)
        : SceneHarness({.instantAnimations = !animated}), m_frame(scene, size, scale)
    {
        scene.setEnvironment(std::move(environment));
        scene.setContent(std::move(content));
        scene.setContainerSize(size);
        fullFrame();
    }

    // Brings the scene up to date and paints the whole window.
    void fullFrame()
    {
        settle();
        m_frame.paintAll();
    }
    // The scene rebuilt from scratch and painted whole; the time of each step is added up.
    void rebuiltFrame()
    {
        const auto begin = Clock::now();
        scene.invalidate();
        settle();
        (void)scene.displayList();
        const auto updated = Clock::now();
        m_frame.paintAll();
        m_rebuildSeconds += std::chrono::duration<double>(updated - begin).count();
        m_paintSeconds += std::chrono::duration<double>(Clock::now() - updated).count();
    }
    // Wall time spent so far in rebuiltFrame's two steps: the rebuild (build, layout and display
    // list) and the paint of the whole window.
    double rebuildSeconds() const { return m_rebuildSeconds; }
    double paintSeconds() const { return m_paintSeconds; }
    // Updates, then repaints only what changed; answers the items painted.
    std::size_t changedFrame()
    {
        settle();
        return m_frame.paintChanged();
    }
    const DamagedFrame& frame() const { return m_frame; }

    QRectF textFrame(const std::string& text)
    {
        const auto found = scene.displayList().text(text);
        return found ? found->frame : QRectF();
    }
    QPointF textCentre(const std::string& text) { return textFrame(text).center(); }
    QPointF centreOf(const char* key) const { return scene.frameOf(ui::IdKey(key)).value_or(QRectF()).center(); }

private:
    using Clock = std::chrono::steady_clock;

    DamagedFrame m_frame;
    double m_rebuildSeconds = 0;
    double m_paintSeconds = 0;
};

} // namespace tarnwick::bench
