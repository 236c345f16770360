#pragma once

// A shape as a value: rectangle, rounded rectangle, capsule, circle, ellipse or a custom path,
// drawn into whatever rectangle layout gives it. Rounded corners are continuous (smoothed) or circular.
#include "ui/Paint.h"
#include "ui/StrokeStyle.h"

#include <QPainterPath>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>

namespace tarnwick::ui {

class View;

enum class CornerStyle
{
    circular,
    continuous,
};

class Shape
{
public:
    enum class Kind
    {
        rectangle,
        roundedRectangle,
        capsule,
        circle,
        ellipse,
        path,
    };

    static Shape rectangle() { return Shape(Kind::rectangle); }
    static Shape roundedRectangle(double cornerRadius, CornerStyle style = CornerStyle::continuous);
    static Shape capsule(CornerStyle style = CornerStyle::continuous);
    static Shape circle() { return Shape(Kind::circle); }
    static Shape ellipse() { return Shape(Kind::ellipse); }
    // A path built for the rectangle it is drawn in.
    static Shape path(std::function<QPainterPath(const QRectF&)> builder);

    // The same shape drawn in a rectangle inset by the amount on every side (negative grows it);
    // a rounded rectangle keeps its corners concentric (radius reduced by the amount, not below 0).
    Shape inset(double amount) const;

    Kind kind() const { return m_kind; }
    double cornerRadius() const { return m_cornerRadius; }
    CornerStyle cornerStyle() const { return m_style; }
    double insetAmount() const { return m_inset; }

    // The outline inside the rectangle.
    QPainterPath pathIn(const QRectF& rect) const;
    // The rectangle the outline is drawn in: the given one with the inset applied.
    QRectF drawnRect(const QRectF& rect) const;
    bool contains(const QRectF& rect, const QPointF& point) const;

    // The shape as a view filled with the paint or stroked along its outline.
    View fill(const Paint& paint) const;
    View stroke(const Paint& paint, const StrokeStyle& style = {}) const;
    View stroke(const Paint& paint, double lineWidth) const;
    // Stroked inside its bounds: inset by half the line width first.
    View strokeBorder(const Paint& paint, double lineWidth = 1) const;

    bool operator==(const Shape& other) const;
    // Equal shapes hash alike (a path shape by its builder).
    std::uint64_t hash() const;
    // What the shape draws in the rectangle: alike for shapes that draw the same outline there,
    // a path shape built again from the same data included.
    std::uint64_t hashIn(const QRectF& rect) const;

private:
    struct Builder;
    explicit Shape(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    double m_cornerRadius = 0;
    CornerStyle m_style = CornerStyle::continuous;
    double m_inset = 0;
    std::shared_ptr<const Builder> m_builder;
};

} // namespace tarnwick::ui
