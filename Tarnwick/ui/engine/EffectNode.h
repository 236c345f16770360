#pragma once

// A wrapper that changes how its content is drawn but not its layout: opacity, offset, scale,
// rotation, clipping, shadow, compositing, hiding. Each effect animates.
#include "ui/Shape.h"
#include "ui/UnitPoint.h"
#include "ui/engine/Node.h"
#include "ui/paint/DisplayList.h"

#include <QTransform>
#include <optional>

namespace tarnwick::ui {

class EffectNode : public Node
{
public:
    struct Effects
    {
        std::optional<double> opacity;
        std::optional<QPointF> offset;
        std::optional<double> scale;
        UnitPoint scaleAnchor;
        std::optional<double> rotation; // radians
        UnitPoint rotationAnchor;
        std::optional<Shape> clip;
        bool clipAntialiased = true;
        std::optional<ShadowStyle> shadow;
        bool compositing = false;
        bool hidden = false;
    };

    EffectNode(const ResolveContext& context, Effects effects) : Node(context), m_effects(std::move(effects)) {}
    // Sized by its content alone.
    bool update(Effects effects)
    {
        m_effects = std::move(effects);
        return true;
    }

    void present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented) override;
    bool hitTest(const QPointF& point, std::vector<Node*>& path) override;
    bool isHidden() const override { return m_effects.hidden || keepsContent(); }
    // Faded out by its opacity (not `hidden`, which measuring content uses and keeps current).
    bool keepsContent() const override { return m_effects.opacity && *m_effects.opacity <= 0; }
    // What the kept-content rule (Resolver::keepContent) notes here. `lags`: its content missed a
    // build or a presentation while faded out, so it may be stale. `arrives`: a build showed it
    // again and built it; the next present shows it current.
    bool lags = false;
    bool arrives = false;
    // Whether it was ever recorded as shown; a view built ahead at opacity 0 has not been.
    bool wasDrawn() const { return m_drawn; }
    // Its content as if shown at part opacity, to warm what drawing it will need.
    void recordKept(DisplayList& list) const;
    bool recordGroupAgain(DisplayList& list, std::size_t begin, std::size_t end) const override;
    std::optional<QRectF> contentClip() const override
    {
        return m_effects.clip ? std::optional<QRectF>(presented) : std::nullopt;
    }
    QPointF contentShift() const override { return m_effects.offset.value_or(QPointF()); }

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    std::uint8_t computeIndependence() override { return contentIndependence(); }
    void record(DisplayList& list) const override;

private:
    QTransform transform() const;
    void recordAt(DisplayList& list, double opacity) const;
    // The group its content is drawn in at the opacity; none when it needs none.
    std::optional<GroupOp> groupAt(double opacity) const;

    Effects m_effects;
    double m_opacity = 1;
    QPointF m_offset;
    double m_scale = 1;
    double m_rotation = 0;
    mutable bool m_drawn = false;
};

} // namespace tarnwick::ui
