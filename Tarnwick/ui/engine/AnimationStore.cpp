#include "ui/engine/AnimationStore.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {

AnimValue AnimationStore::valueAt(const Channel& channel, double now)
{
    if (!channel.animator)
        return channel.target;
    const auto& a = *channel.animator;
    const double p = a.animation.progress(now - a.start);
    AnimValue v = channel.target;
    for (int i = 0; i < channel.dims; ++i)
        v[i] = a.from[i] + (channel.target[i] - a.from[i]) * p;
    return v;
}

AnimValue AnimationStore::sample(std::uint64_t key, const AnimValue& target, int dims, const Animation* animation,
                                 double now, bool instant, std::uint64_t generation, bool settle)
{
    auto it = m_channels.find(key);
    const bool inserted = it == m_channels.end();
    if (inserted)
        it = m_channels.emplace(key);
    Channel& channel = it.value();
    const bool fresh = inserted || channel.generation + 1 < generation || channel.dims != dims;
    if (fresh) {
        channel.target = target;
        channel.dims = dims;
        setAnimator(key, channel, std::nullopt);
        channel.generation = generation;
        return target;
    }
    channel.generation = generation;
    if (settle && channel.animator && std::isfinite(channel.animator->animation.totalDuration()))
        setAnimator(key, channel, std::nullopt);
    if (channel.target != target) {
        if (animation && !instant) {
            const AnimValue shown = valueAt(channel, now);
            setAnimator(key, channel, Animator{shown, now, *animation});
        } else {
            setAnimator(key, channel, std::nullopt);
        }
        channel.target = target;
    }
    if (channel.animator && channel.animator->animation.isFinished(now - channel.animator->start))
        setAnimator(key, channel, std::nullopt);
    if (channel.animator)
        ++m_movingSamples;
    return valueAt(channel, now);
}

void AnimationStore::start(std::uint64_t key, const AnimValue& from, const AnimValue& to, const Animation& animation,
                           double now, std::uint64_t generation)
{
    Channel& channel = m_channels[key];
    channel.target = to;
    channel.dims = 4;
    setAnimator(key, channel, Animator{from, now, animation});
    channel.generation = generation;
}

std::optional<AnimValue> AnimationStore::running(std::uint64_t key, double now)
{
    auto it = m_channels.find(key);
    if (it == m_channels.end() || !it->animator)
        return std::nullopt;
    if (it->animator->animation.isFinished(now - it->animator->start)) {
        m_moving.erase(key);
        m_channels.erase(it);
        return std::nullopt;
    }
    ++m_movingSamples;
    return valueAt(*it, now);
}

void AnimationStore::drop(std::uint64_t key)
{
    m_moving.erase(key);
    m_channels.remove(key);
}

void AnimationStore::setAnimator(std::uint64_t key, Channel& channel, std::optional<Animator> animator)
{
    if (animator) {
        m_moving.insert(key);
        m_startedSinceFrame = true;
    } else if (channel.animator) {
        m_moving.erase(key);
    }
    channel.animator = std::move(animator);
}

bool AnimationStore::movingAt(double time) const
{
    return std::any_of(m_moving.begin(), m_moving.end(), [&](std::uint64_t key) {
        const auto& animator = m_channels.find(key)->animator;
        return !animator->animation.isFinished(time - animator->start);
    });
}

bool AnimationStore::endedSinceFrame(double now) const
{
    return std::any_of(m_moving.begin(), m_moving.end(), [&](std::uint64_t key) {
        const auto& animator = *m_channels.find(key)->animator;
        return !animator.animation.isFinished(m_frameTime - animator.start) &&
               animator.animation.isFinished(now - animator.start);
    });
}

void AnimationStore::collect(std::uint64_t generation)
{
    // A channel not seen in the last two builds counts as new when it is seen again, so one kept a
    // while longer changes nothing: the walk over every channel waits until there are twice as many
    // as the last one left.
    if (std::size_t(m_channels.size()) < 2 * m_collectedSize + 64)
        return;
    m_channels.removeIf([generation](const auto& entry) {
        return entry.value().generation + 1 < generation && !entry.value().animator;
    });
    m_collectedSize = std::size_t(m_channels.size());
}

void AnimationStore::stopAbandoned(std::uint64_t generation)
{
    // Only channels with an animator can be abandoned, and those are the moving ones.
    std::erase_if(m_moving, [this, generation](std::uint64_t key) {
        const auto it = m_channels.find(key);
        const bool abandoned =
            it->generation < generation && !std::isfinite(it->animator->animation.totalDuration());
        if (abandoned)
            m_channels.erase(it);
        return abandoned;
    });
}

void AnimationStore::finishAll()
{
    for (Channel& channel : m_channels)
        channel.animator.reset();
    m_moving.clear();
}

} // namespace tarnwick::ui
