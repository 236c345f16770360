#include "ui/Transition.h"

namespace tarnwick::ui {

Transition Transition::of(Part part)
{
    Transition t;
    t.m_insertion.push_back(part);
    t.m_removal.push_back(part);
    return t;
}

Transition Transition::opacity()
{
    return of({Part::Kind::opacity});
}

Transition Transition::offset(double x, double y)
{
    Part part{Part::Kind::offset};
    part.x = x;
    part.y = y;
    return of(part);
}

Transition Transition::scale(double scale, UnitPoint anchor)
{
    Part part{Part::Kind::scale};
    part.x = scale;
    part.anchor = anchor;
    return of(part);
}

Transition Transition::move(Edge edge)
{
    Part part{Part::Kind::move};
    part.edge = edge;
    return of(part);
}

Transition Transition::asymmetric(const Transition& insertion, const Transition& removal)
{
    Transition t;
    t.m_insertion = insertion.m_insertion;
    t.m_removal = removal.m_removal;
    return t;
}

Transition Transition::combined(const Transition& other) const
{
    Transition t = *this;
    t.m_insertion.insert(t.m_insertion.end(), other.m_insertion.begin(), other.m_insertion.end());
    t.m_removal.insert(t.m_removal.end(), other.m_removal.begin(), other.m_removal.end());
    return t;
}

void Transition::apply(const std::vector<Part>& parts, double gone, const QSizeF& size, Effects& effects)
{
    for (const auto& part : parts) {
        switch (part.kind) {
        case Part::Kind::opacity:
            effects.opacity *= 1 - gone;
            break;
        case Part::Kind::offset:
            effects.offset += QPointF(part.x * gone, part.y * gone);
            break;
        case Part::Kind::scale:
            effects.scale *= 1 + (part.x - 1) * gone;
            effects.scaleAnchor = part.anchor;
            break;
        case Part::Kind::move:
            switch (part.edge) {
            case Edge::top:
                effects.offset.ry() -= size.height() * gone;
                break;
            case Edge::bottom:
                effects.offset.ry() += size.height() * gone;
                break;
            case Edge::leading:
                effects.offset.rx() -= size.width() * gone;
                break;
            case Edge::trailing:
                effects.offset.rx() += size.width() * gone;
                break;
            }
            break;
        }
    }
}

Transition::Effects Transition::effects(double gone, bool insertion, const QSizeF& size) const
{
    Effects effects;
    apply(insertion ? m_insertion : m_removal, gone, size, effects);
    return effects;
}

} // namespace tarnwick::ui
