#pragma once

// How a change is animated: a timing curve or a spring, with delay, speed and repetition.
// progress() maps seconds since the animation began to the fraction of the way from the old value
// to the new one (springs may overshoot).
#include <optional>

namespace tarnwick::ui {

class Animation
{
public:
    static Animation linear(double duration);
    static Animation easeIn(double duration);
    static Animation easeOut(double duration);
    static Animation easeInOut(double duration);
    // A cubic Bézier timing curve from (0, 0) to (1, 1) with the two control points.
    static Animation timingCurve(double x1, double y1, double x2, double y2, double duration);
    // A spring settling in about `response` seconds per cycle; damping fraction 1 is critically damped.
    static Animation spring(double response = 0.55, double dampingFraction = 0.825, double blendDuration = 0);

    Animation delay(double seconds) const;
    Animation speed(double factor) const;
    Animation repeatCount(int count, bool autoreverses = true) const;
    Animation repeatForever(bool autoreverses = true) const;

    double progress(double elapsed) const;
    bool isFinished(double elapsed) const;
    // Seconds from the start until the animation has settled, delay included; infinite when it repeats forever.
    double totalDuration() const;

    bool isSpring() const { return m_kind == Kind::spring; }
    double duration() const { return m_duration; }
    double response() const { return m_response; }
    double dampingFraction() const { return m_damping; }
    double delaySeconds() const { return m_delay; }

    bool operator==(const Animation&) const = default;

private:
    enum class Kind
    {
        curve,
        spring,
    };

    Animation() = default;
    double cycleProgress(double t) const;

    Kind m_kind = Kind::curve;
    double m_duration = 0.35; // of one cycle; a spring's is its settling time
    double m_x1 = 0, m_y1 = 0, m_x2 = 1, m_y2 = 1;
    double m_response = 0.55, m_damping = 0.825;
    double m_delay = 0;
    double m_speed = 1;
    std::optional<int> m_repeats = 1; // absent: forever
    bool m_autoreverses = false;
};

} // namespace tarnwick::ui
