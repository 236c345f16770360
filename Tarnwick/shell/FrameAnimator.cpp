#include "shell/FrameAnimator.h"

#include "platform/window/WindowRequests.h"

#include <QWidget>
#include <cmath>

namespace tarnwick::app {

namespace {

int mix(int from, int to, double t)
{
    return int(std::lround(from + (to - from) * t));
}

} // namespace

FrameAnimator::FrameAnimator(QWidget& window, const platform::Clock& clock) : m_window(window), m_clock(clock)
{
    m_timer.setInterval(std::chrono::milliseconds(16));
    QObject::connect(&m_timer, &QTimer::timeout, &m_window, [this] { step(); });
    // A run lands a little after its end even when its frames stopped coming.
    m_landing.setSingleShot(true);
    QObject::connect(&m_landing, &QTimer::timeout, &m_window, [this] {
        step();
        if (m_running)
            m_landing.start();
    });
}

void FrameAnimator::run(Target target, const ui::Animation& curve, std::function<void()> done)
{
    stop();
    ++m_run;
    m_from = {m_window.geometry(), m_window.windowOpacity()};
    m_to = target;
    m_curve = curve;
    m_start = m_clock.steadyNow();
    m_done = std::move(done);
    m_running = true;
    m_timer.start();
    const double duration = curve.totalDuration();
    m_landing.setInterval(std::chrono::milliseconds(std::isfinite(duration) ? int(duration * 1000) + 100 : 1000));
    m_landing.start();
}

void FrameAnimator::stop()
{
    m_running = false;
    m_done = nullptr;
    m_timer.stop();
    m_landing.stop();
}

void FrameAnimator::step()
{
    if (!m_running)
        return;
    const double elapsed = std::chrono::duration<double>(m_clock.steadyNow() - m_start).count();
    const bool finished = m_curve.isFinished(elapsed);
    const double t = finished ? 1.0 : m_curve.progress(elapsed);
    const QRect frame(mix(m_from.frame.x(), m_to.frame.x(), t), mix(m_from.frame.y(), m_to.frame.y(), t),
                      mix(m_from.frame.width(), m_to.frame.width(), t),
                      mix(m_from.frame.height(), m_to.frame.height(), t));
    const double opacity = finished ? m_to.opacity : m_from.opacity + (m_to.opacity - m_from.opacity) * t;
    // Moving the window may start another run (its content asks for another height): that run
    // carries on from here, and this step neither sets its opacity nor ends it.
    const auto run = m_run;
    m_window.setGeometry(frame);
    if (run == m_run)
        m_window.setWindowOpacity(opacity);
    // Sent now: a step that only fades has no event of its own that would carry it out.
    platform::sendQueuedWindowRequests();
    if (run != m_run || !finished)
        return;
    auto done = std::move(m_done);
    stop();
    if (done)
        done();
}

} // namespace tarnwick::app
