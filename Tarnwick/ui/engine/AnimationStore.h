#pragma once

// The animated values of a scene, by channel key (a node identity mixed with a property). Each
// channel remembers its last target; a new target under an animation starts an animator from the
// value shown at that moment, so an interrupted animation turns smoothly.
#include "ui/Animation.h"

#include <QHash>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_set>

namespace tarnwick::ui {

using AnimValue = std::array<double, 4>;

class AnimationStore
{
public:
    // The value to show now for the target. `generation` is the current build; a channel not seen
    // in the previous build counts as new and shows its target at once. With `settle`, an animation
    // that ends is taken to its end first (one that repeats forever goes on).
    AnimValue sample(std::uint64_t key, const AnimValue& target, int dims, const Animation* animation, double now,
                     bool instant, std::uint64_t generation, bool settle = false);
    // Starts an animation from one value to another regardless of earlier targets (transitions).
    void start(std::uint64_t key, const AnimValue& from, const AnimValue& to, const Animation& animation, double now,
               std::uint64_t generation);
    // The value of a channel started with start(); absent once it has finished or was never started.
    std::optional<AnimValue> running(std::uint64_t key, double now);
    void drop(std::uint64_t key);

    // Whether any animator is still moving at the time.
    bool isAnimating(double now) const { return movingAt(now); }
    // Whether an animator began since the last frame, so nothing of its movement has been shown.
    bool startedSinceFrame() const { return m_startedSinceFrame; }
    // Whether an animator still moving at the last frame has not been shown at its end.
    bool endUnshown() const { return movingAt(m_frameTime); }
    // Whether an animator still moving at the last frame has reached its end by the time.
    bool endedSinceFrame(double now) const;
    void frameBegins(double now)
    {
        m_startedSinceFrame = false;
        m_frameTime = now;
    }
    // Forgets channels not touched in this build or the one before (when enough have piled up).
    void collect(std::uint64_t generation);
    // Drops animations that repeat forever on channels the given build did not present: their
    // views have left, and nothing else would ever end them.
    void stopAbandoned(std::uint64_t generation);
    void finishAll();
    // How many samples so far found their channel still moving: a present that sampled none below
    // a node leaves that node still until something moves it again.
    std::uint64_t movingSamples() const { return m_movingSamples; }
    void noteMoving() { ++m_movingSamples; }

private:
    struct Animator
    {
        AnimValue from;
        double start = 0;
        Animation animation = Animation::linear(0);
    };
    struct Channel
    {
        AnimValue target{};
        int dims = 0;
        std::optional<Animator> animator;
        std::uint64_t generation = 0;
    };

    static AnimValue valueAt(const Channel& channel, double now);
    void setAnimator(std::uint64_t key, Channel& channel, std::optional<Animator> animator);
    // Whether an animator is unfinished at the time. Animators are let go when a frame shows them
    // finished, so only the moving channels need looking at.
    bool movingAt(double time) const;

    // Every present looks up each shown node's channels: an open-addressed table keeps that cheap.
    QHash<std::uint64_t, Channel> m_channels;
    // The channels with an animator, so asking whether anything moves does not walk every channel.
    std::unordered_set<std::uint64_t> m_moving;
    bool m_startedSinceFrame = false;
    std::uint64_t m_movingSamples = 0;
    std::size_t m_collectedSize = 0;
    double m_frameTime = -1e300;
};

} // namespace tarnwick::ui
