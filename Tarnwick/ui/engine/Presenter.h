#pragma once

// The present pass: every node asks here for the values to show at the current animation time.
// After a rebuild it also starts the insertion transitions of views that were not there before.
#include "ui/engine/AnimationStore.h"
#include "ui/engine/Node.h"

#include <cmath>
#include <optional>
#include <utility>

namespace tarnwick::ui {

enum class Channel : std::uint64_t
{
    geometry = 1,
    opacity,
    offset,
    scale,
    rotation,
    fill,
    stroke,
    textColor,
    transition,
    content,
};

class Presenter
{
public:
    Presenter(AnimationStore& store, double now, bool instant, std::uint64_t generation,
              bool built)
        : m_store(store), m_now(now), m_instant(instant), m_generation(generation), m_built(built)
    {
    }

    AnimValue animate(const Node& node, Channel channel, const AnimValue& target, int dims)
    {
        // A node kept from an earlier build moves without animation, as if built again now; so does
        // every node in a frame that no build came before (a resize, a scroll): only a build's own
        // changes take its animation. What already moves goes on.
        const Animation* animation = m_built && node.generation == m_generation ? node.animation.get() : nullptr;
        // Arriving content shows its targets at once; only what repeats forever goes on moving.
        if (m_arriving > 0 && animation && std::isfinite(animation->totalDuration()))
            animation = nullptr;
        return m_store.sample(key(node.identity, channel), target, dims, animation, m_now, m_instant, m_generation,
                              m_arriving > 0);
    }
    double animate(const Node& node, Channel channel, double target)
    {
        return animate(node, channel, AnimValue{target, 0, 0, 0}, 1)[0];
    }

    // Starts the node's insertion transition when it is new in this build, and returns how far
    // gone it is (0 in place).
    double insertion(const Node& node);
    // How far gone a departing view is; absent once its removal has finished.
    std::optional<double> removal(Identity key) const;

    static std::uint64_t key(Identity identity, Channel channel)
    {
        return mixIdentity(identity, static_cast<std::uint64_t>(channel));
    }

    AnimationStore& store() { return m_store; }
    double now() const { return m_now; }
    bool instant() const { return m_instant; }
    std::uint64_t generation() const { return m_generation; }
    // Whether a build came right before this present.
    bool afterBuild() const { return m_built; }
    // On a tick that neither built nor laid out, content that moved nothing at its last present and
    // whose parent stayed put shows what it showed: it is passed over.
    void passOverStill() { m_passOver = true; }
    bool passesOverStill() const { return m_passOver; }
    std::uint64_t movingSamples() const { return m_store.movingSamples(); }
    // Something presented now changes on the ticks to come without an animation to say so.
    void noteMoving() { m_store.noteMoving(); }
    // Notes the nodes whose own drawing may have changed in this present, when asked to.
    void noteChangesIn(std::vector<Node*>* changed) { m_changed = changed; }
    void noteChanged(Node& node)
    {
        if (m_changed)
            m_changed->push_back(&node);
    }
    // Kept content that shows again is presented current (Resolver::keepContent): between these,
    // every channel shows its target, nothing departs and nothing starts an insertion.
    void beginArrival() { ++m_arriving; }
    void endArrival() { --m_arriving; }
    bool arriving() const { return m_arriving > 0; }
    // The viewport of the innermost scroll view being presented (none outside every scroll view).
    const std::optional<QRectF>& viewport() const { return m_viewport; }
    std::optional<QRectF> exchangeViewport(std::optional<QRectF> viewport)
    {
        return std::exchange(m_viewport, viewport);
    }

private:
    AnimationStore& m_store;
    double m_now;
    bool m_instant;
    std::uint64_t m_generation;
    bool m_built; // a build came before
    bool m_passOver = false;
    std::vector<Node*>* m_changed = nullptr;
    int m_arriving = 0;
    std::optional<QRectF> m_viewport;
};

} // namespace tarnwick::ui
