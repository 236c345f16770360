#pragma once

// Moves a top-level widget's frame and opacity over time on a clock: a timer steps it while it
// runs (or a test steps it after moving a fake clock). Starting a new run stops the one running,
// without its completion.
#include "platform/clock/Clock.h"
#include "ui/Animation.h"

#include <QRect>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

class QWidget;

namespace tarnwick::app {

class FrameAnimator
{
public:
    struct Target
    {
        QRect frame;
        double opacity = 1;
    };

    FrameAnimator(QWidget& window, const platform::Clock& clock);
    FrameAnimator(const FrameAnimator&) = delete;
    FrameAnimator& operator=(const FrameAnimator&) = delete;

    // Runs from the window's current frame and opacity to `target`; `done` runs once it lands.
    void run(Target target, const ui::Animation& curve, std::function<void()> done = {});
    // Stops the running animation where it is, without its completion.
    void stop();
    bool isRunning() const { return m_running; }
    // Applies the state at the clock's current time.
    void step();

private:
    QWidget& m_window;
    const platform::Clock& m_clock;
    QTimer m_timer;
    QTimer m_landing;
    bool m_running = false;
    std::uint64_t m_run = 0; // counts runs, so a step sees a run started inside it
    Target m_from;
    Target m_to;
    ui::Animation m_curve = ui::Animation::linear(0);
    std::chrono::steady_clock::time_point m_start;
    std::function<void()> m_done;
};

} // namespace tarnwick::app
