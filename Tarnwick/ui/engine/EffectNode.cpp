#include "ui/engine/EffectNode.h"

#include "ui/engine/Presenter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace tarnwick::ui {

QSizeF EffectNode::measure(const ProposedSize& proposal)
{
    return children.empty() ? QSizeF(0, 0) : children.front()->sizeThatFits(proposal);
}

void EffectNode::present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented)
{
    presentSelf(presenter, parentTarget, parentPresented);
    const auto& e = m_effects;
    if (e.opacity) {
        const double target = std::isfinite(*e.opacity) ? std::clamp(*e.opacity, 0.0, 1.0) : 1.0;
        m_opacity = std::clamp(presenter.animate(*this, Channel::opacity, target), 0.0, 1.0);
    }
    if (e.offset) {
        const auto v = presenter.animate(*this, Channel::offset, AnimValue{e.offset->x(), e.offset->y(), 0, 0}, 2);
        m_offset = QPointF(v[0], v[1]);
    }
    if (e.scale)
        m_scale = presenter.animate(*this, Channel::scale, *e.scale);
    if (e.rotation)
        m_rotation = presenter.animate(*this, Channel::rotation, *e.rotation);
    // Content not drawn is presented after a build alone (so its animations go on), not on the
    // ticks between; kept content that missed one lags.
    if ((e.hidden || (keepsContent() && !(m_opacity > 0))) && !presenter.afterBuild()) {
        lags = lags || keepsContent();
        // Still presented on every tick, so that what it holds is known to lag.
        presenter.noteMoving();
        return;
    }
    if (!std::exchange(arrives, false)) {
        presentChildren(presenter, frame.topLeft(), presented.topLeft() + m_offset);
        return;
    }
    // The build that showed it built what it holds again.
    assert(generation != presenter.generation() || children.front()->generation == presenter.generation());
    presenter.beginArrival();
    presentChildren(presenter, frame.topLeft(), presented.topLeft() + m_offset);
    presenter.endArrival();
}

QTransform EffectNode::transform() const
{
    QTransform t;
    if (m_rotation != 0) {
        const QPointF a = m_effects.rotationAnchor.in(presented);
        t.translate(a.x(), a.y());
        t.rotateRadians(m_rotation);
        t.translate(-a.x(), -a.y());
    }
    if (m_scale != 1) {
        const QPointF a = m_effects.scaleAnchor.in(presented);
        QTransform s;
        s.translate(a.x(), a.y());
        s.scale(m_scale, m_scale);
        s.translate(-a.x(), -a.y());
        t = s * t;
    }
    return t;
}

void EffectNode::record(DisplayList& list) const
{
    const auto& e = m_effects;
    // Nothing of a transparent view shows (a kept pane behind the active one): it records nothing.
    if (e.hidden || !(m_opacity > 0))
        return;
    m_drawn = true;
    recordAt(list, m_opacity);
}

void EffectNode::recordKept(DisplayList& list) const
{
    // As in the first frames of its fade in: drawn through a layer of its own.
    if (!m_effects.hidden)
        recordAt(list, 0.5);
}

std::optional<GroupOp> EffectNode::groupAt(double opacity) const
{
    const auto& e = m_effects;
    const QTransform t = transform();
    const bool grouped = opacity < 1 || e.clip || !t.isIdentity() || e.shadow || e.compositing;
    if (!grouped)
        return std::nullopt;
    GroupOp group;
    group.opacity = opacity;
    group.transform = t;
    if (e.clip) {
        group.clipShape = e.clip;
        group.clipRect = presented;
        group.clipAntialiased = e.clipAntialiased;
    }
    group.shadow = e.shadow;
    group.compositing = e.compositing;
    return group;
}

void EffectNode::recordAt(DisplayList& list, double opacity) const
{
    auto group = groupAt(opacity);
    if (!group) {
        recordChildren(list);
        return;
    }
    const auto begin = list.beginGroup(std::move(*group));
    recordChildren(list);
    list.endGroup(begin);
}

bool EffectNode::recordGroupAgain(DisplayList& list, std::size_t begin, std::size_t end) const
{
    if (transitionGone > 0 || m_effects.hidden || !(m_opacity > 0) || end - begin < 2 || end > list.items.size())
        return false;
    auto* old = std::get_if<GroupOp>(&list.items[begin]);
    auto group = groupAt(m_opacity);
    if (!old || old->end != end - 1 || !group)
        return false;
    group->end = old->end;
    *old = std::move(*group);
    return true;
}

bool EffectNode::hitTest(const QPointF& point, std::vector<Node*>& path)
{
    if (m_effects.hidden || !(m_opacity > 0))
        return false;
    bool invertible = true;
    const QPointF local = transform().inverted(&invertible).map(point);
    if (!invertible)
        return false;
    if (m_effects.clip && !m_effects.clip->contains(presented, local))
        return false;
    return Node::hitTest(local, path);
}

} // namespace tarnwick::ui
