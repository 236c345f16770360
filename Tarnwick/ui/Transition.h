#pragma once

// How a view enters and leaves the tree when the change that inserts or removes it is animated:
// opacity, offset, scale and move, combined freely, and different ways in and out if wanted.
#include "ui/UnitPoint.h"

#include <QPointF>
#include <QSizeF>
#include <vector>

namespace tarnwick::ui {

class Transition
{
public:
    enum class Edge
    {
        top,
        leading,
        bottom,
        trailing,
    };

    // What the transition does to the view at a point of its way out: 0 fully present, 1 fully gone.
    struct Effects
    {
        double opacity = 1;
        QPointF offset;
        double scale = 1;
        UnitPoint scaleAnchor;
    };

    static Transition identity() { return {}; }
    static Transition opacity();
    static Transition offset(double x, double y);
    static Transition scale(double scale, UnitPoint anchor = UnitPoint::center);
    static Transition move(Edge edge);
    static Transition asymmetric(const Transition& insertion, const Transition& removal);

    Transition combined(const Transition& other) const;

    // The effects at `gone` (0…1) while inserting or removing a view of the given size.
    Effects effects(double gone, bool insertion, const QSizeF& size) const;
    bool isIdentity() const { return m_insertion.empty() && m_removal.empty(); }

    bool operator==(const Transition&) const = default;

private:
    struct Part
    {
        enum class Kind
        {
            opacity,
            offset,
            scale,
            move,
        };
        Kind kind = Kind::opacity;
        double x = 0, y = 0; // offset; or scale in x
        UnitPoint anchor;
        Edge edge = Edge::top;

        bool operator==(const Part&) const = default;
    };

    static Transition of(Part part);
    static void apply(const std::vector<Part>& parts, double gone, const QSizeF& size, Effects& effects);

    std::vector<Part> m_insertion;
    std::vector<Part> m_removal;
};

} // namespace tarnwick::ui
