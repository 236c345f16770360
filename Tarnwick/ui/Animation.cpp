#include "ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarnwick::ui {
namespace {

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// y of the cubic Bézier (0,0) (x1,y1) (x2,y2) (1,1) at the given x.
double bezierAt(double x, double x1, double y1, double x2, double y2)
{
    const double cx = 3 * x1, bx = 3 * (x2 - x1) - cx, ax = 1 - cx - bx;
    const double cy = 3 * y1, by = 3 * (y2 - y1) - cy, ay = 1 - cy - by;
    auto sampleX = [&](double t) { return ((ax * t + bx) * t + cx) * t; };
    auto sampleY = [&](double t) { return ((ay * t + by) * t + cy) * t; };
    auto slopeX = [&](double t) { return (3 * ax * t + 2 * bx) * t + cx; };
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = sampleX(t) - x;
        if (std::abs(error) < 1e-7)
            return sampleY(t);
        const double slope = slopeX(t);
        if (std::abs(slope) < 1e-6)
            break;
        t -= error / slope;
    }
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 40; ++i) {
        const double value = sampleX(t);
        if (std::abs(value - x) < 1e-7)
            break;
        (value < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return sampleY(t);
}

// Displacement of a unit spring released from 1 at rest, after t seconds.
double springDisplacement(double t, double response, double damping)
{
    const double omega = 2 * std::numbers::pi / response;
    if (damping < 1) {
        const double wd = omega * std::sqrt(1 - damping * damping);
        return std::exp(-damping * omega * t) * (std::cos(wd * t) + damping * omega / wd * std::sin(wd * t));
    }
    if (damping == 1)
        return std::exp(-omega * t) * (1 + omega * t);
    const double root = omega * std::sqrt(damping * damping - 1);
    const double r1 = -damping * omega + root, r2 = -damping * omega - root;
    const double c2 = -r1 / (r2 - r1), c1 = 1 - c2;
    return c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

constexpr double settleThreshold = 1e-3;

// The first time after which the envelope of a spring's displacement stays below the threshold.
double springSettlingTime(double response, double damping)
{
    const double omega = 2 * std::numbers::pi / response;
    const double decay = damping <= 1 ? damping * omega : omega * (damping - std::sqrt(damping * damping - 1));
    double t = -std::log(settleThreshold) / decay;
    // Critical and overdamped springs carry a polynomial factor: step until actually settled.
    while (std::abs(springDisplacement(t, response, damping)) > settleThreshold && t < 60)
        t += 0.01;
    return t;
}

} // namespace

Animation Animation::linear(double duration)
{
    return timingCurve(0, 0, 1, 1, duration);
}

Animation Animation::easeIn(double duration)
{
    return timingCurve(0.42, 0, 1, 1, duration);
}

Animation Animation::easeOut(double duration)
{
    return timingCurve(0, 0, 0.58, 1, duration);
}

Animation Animation::easeInOut(double duration)
{
    return timingCurve(0.42, 0, 0.58, 1, duration);
}

Animation Animation::timingCurve(double x1, double y1, double x2, double y2, double duration)
{
    Animation a;
    a.m_kind = Kind::curve;
    a.m_x1 = std::clamp(finiteOr(x1, 0), 0.0, 1.0);
    a.m_y1 = finiteOr(y1, 0);
    a.m_x2 = std::clamp(finiteOr(x2, 1), 0.0, 1.0);
    a.m_y2 = finiteOr(y2, 1);
    a.m_duration = std::max(finiteOr(duration, 0), 0.0);
    return a;
}

Animation Animation::spring(double response, double dampingFraction, double)
{
    Animation a;
    a.m_kind = Kind::spring;
    a.m_response = std::max(finiteOr(response, 0.55), 1e-3);
    a.m_damping = std::max(finiteOr(dampingFraction, 0.825), 1e-3);
    // Worked out once: every frame asks each moving channel whether it has settled.
    a.m_duration = springSettlingTime(a.m_response, a.m_damping);
    return a;
}

Animation Animation::delay(double seconds) const
{
    Animation a = *this;
    a.m_delay += std::max(finiteOr(seconds, 0), 0.0);
    return a;
}

Animation Animation::speed(double factor) const
{
    Animation a = *this;
    if (std::isfinite(factor) && factor > 0)
        a.m_speed *= factor;
    return a;
}

Animation Animation::repeatCount(int count, bool autoreverses) const
{
    Animation a = *this;
    a.m_repeats = std::max(count, 1);
    a.m_autoreverses = autoreverses;
    return a;
}

Animation Animation::repeatForever(bool autoreverses) const
{
    Animation a = *this;
    a.m_repeats.reset();
    a.m_autoreverses = autoreverses;
    return a;
}

double Animation::cycleProgress(double t) const
{
    if (m_kind == Kind::spring)
        return 1 - springDisplacement(t, m_response, m_damping);
    if (!(m_duration > 0))
        return 1;
    const double x = std::clamp(t / m_duration, 0.0, 1.0);
    if (m_x1 == m_y1 && m_x2 == m_y2)
        return x; // a straight line
    return bezierAt(std::clamp(t / m_duration, 0.0, 1.0), m_x1, m_y1, m_x2, m_y2);
}

double Animation::totalDuration() const
{
    if (!m_repeats)
        return std::numeric_limits<double>::infinity();
    return m_delay + m_duration * *m_repeats / m_speed;
}

bool Animation::isFinished(double elapsed) const
{
    return elapsed >= totalDuration();
}

double Animation::progress(double elapsed) const
{
    if (!(elapsed > m_delay))
        return 0;
    if (isFinished(elapsed))
        return 1;
    const double cycle = m_duration;
    if (!(cycle > 0))
        return 1;
    const double t = (elapsed - m_delay) * m_speed;
    const double index = std::floor(t / cycle);
    const double within = t - index * cycle;
    const bool backwards = m_autoreverses && std::fmod(index, 2.0) == 1.0;
    return backwards ? 1 - cycleProgress(within) : cycleProgress(within);
}

} // namespace tarnwick::ui
