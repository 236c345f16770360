#pragma once

// What fills a shape or a text: a flat colour or a linear or radial gradient.
#include "design/Color.h"
#include "ui/Gradient.h"

#include <QBrush>
#include <QRectF>

#include <variant>

namespace tarnwick::ui {

class Paint
{
public:
    Paint() : m_value(design::Color{0, 0, 0, 0}) {}
    Paint(const design::Color& color) : m_value(color) {}
    Paint(const Gradient& gradient) : m_value(gradient) {}
    Paint(const design::LinearGradient& gradient) : m_value(Gradient::from(gradient)) {}

    static Paint clear() { return Paint(); }

    const design::Color* color() const { return std::get_if<design::Color>(&m_value); }
    const Gradient* gradient() const { return std::get_if<Gradient>(&m_value); }
    // Fully transparent: a clear colour, or a gradient whose every stop is clear.
    bool isClear() const;
    // A copy with every colour's opacity multiplied by the factor.
    Paint opacity(double factor) const;

    bool operator==(const Paint&) const = default;

private:
    std::variant<design::Color, Gradient> m_value;
};

// The Qt brush of the paint over the rectangle a gradient spans.
QBrush brushFor(const Paint& paint, const QRectF& rect);

} // namespace tarnwick::ui
