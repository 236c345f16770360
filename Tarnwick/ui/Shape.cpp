#include "ui/Shape.h"

#include "ui/Identity.h"
#include "ui/paint/DisplayListDamage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <optional>

namespace tarnwick::ui {
namespace {

// A continuous corner reaches this many radii along each edge; the curve's control points are
// fractions of the radius (the smoothed corner of the desktop's own rounded rectangles).
constexpr double reach = 1.52866483;

void addContinuousRoundedRect(QPainterPath& path, const QRectF& r, double radius)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const double k = radius;
    auto pt = [&](double px, double py) { return QPointF(x + px, y + py); };

    path.moveTo(pt(reach * k, 0));
    // top edge, top-right corner
    path.lineTo(pt(w - reach * k, 0));
    path.cubicTo(pt(w - 1.08849323 * k, 0), pt(w - 0.86840689 * k, 0), pt(w - 0.66993427 * k, 0.06549600 * k));
    path.lineTo(pt(w - 0.63149399 * k, 0.07491100 * k));
    path.cubicTo(pt(w - 0.37282392 * k, 0.16905899 * k), pt(w - 0.16905899 * k, 0.37282392 * k),
                 pt(w - 0.07491100 * k, 0.63149399 * k));
    path.lineTo(pt(w - 0.06549600 * k, 0.66993427 * k));
    path.cubicTo(pt(w, 0.86840689 * k), pt(w, 1.08849323 * k), pt(w, reach * k));
    // right edge, bottom-right corner
    path.lineTo(pt(w, h - reach * k));
    path.cubicTo(pt(w, h - 1.08849323 * k), pt(w, h - 0.86840689 * k), pt(w - 0.06549600 * k, h - 0.66993427 * k));
    path.lineTo(pt(w - 0.07491100 * k, h - 0.63149399 * k));
    path.cubicTo(pt(w - 0.16905899 * k, h - 0.37282392 * k), pt(w - 0.37282392 * k, h - 0.16905899 * k),
                 pt(w - 0.63149399 * k, h - 0.07491100 * k));
    path.lineTo(pt(w - 0.66993427 * k, h - 0.06549600 * k));
    path.cubicTo(pt(w - 0.86840689 * k, h), pt(w - 1.08849323 * k, h), pt(w - reach * k, h));
    // bottom edge, bottom-left corner
    path.lineTo(pt(reach * k, h));
    path.cubicTo(pt(1.08849323 * k, h), pt(0.86840689 * k, h), pt(0.66993427 * k, h - 0.06549600 * k));
    path.lineTo(pt(0.63149399 * k, h - 0.07491100 * k));
    path.cubicTo(pt(0.37282392 * k, h - 0.16905899 * k), pt(0.16905899 * k, h - 0.37282392 * k),
                 pt(0.07491100 * k, h - 0.63149399 * k));
    path.lineTo(pt(0.06549600 * k, h - 0.66993427 * k));
    path.cubicTo(pt(0, h - 0.86840689 * k), pt(0, h - 1.08849323 * k), pt(0, h - reach * k));
    // left edge, top-left corner
    path.lineTo(pt(0, reach * k));
    path.cubicTo(pt(0, 1.08849323 * k), pt(0, 0.86840689 * k), pt(0.06549600 * k, 0.66993427 * k));
    path.lineTo(pt(0.07491100 * k, 0.63149399 * k));
    path.cubicTo(pt(0.16905899 * k, 0.37282392 * k), pt(0.37282392 * k, 0.16905899 * k),
                 pt(0.63149399 * k, 0.07491100 * k));
    path.lineTo(pt(0.66993427 * k, 0.06549600 * k));
    path.cubicTo(pt(0.86840689 * k, 0), pt(1.08849323 * k, 0), pt(reach * k, 0));
    path.closeSubpath();
}

void addRoundedRect(QPainterPath& path, const QRectF& rect, double radius, CornerStyle style)
{
    const double half = std::min(rect.width(), rect.height()) / 2;
    if (!(radius > 0) || !(half > 0)) {
        path.addRect(rect);
        return;
    }
    // A smoothed corner needs room along both edges; past that the corner turns circular,
    // which is also how a capsule ends.
    if (style == CornerStyle::continuous && reach * radius <= half) {
        addContinuousRoundedRect(path, rect, radius);
        return;
    }
    const double r = std::min(radius, half);
    path.addRoundedRect(rect, r, r);
}

} // namespace

Shape Shape::roundedRectangle(double cornerRadius, CornerStyle style)
{
    Shape shape(Kind::roundedRectangle);
    shape.m_cornerRadius = std::isfinite(cornerRadius) ? std::max(cornerRadius, 0.0) : 0.0;
    shape.m_style = style;
    return shape;
}

Shape Shape::capsule(CornerStyle style)
{
    Shape shape(Kind::capsule);
    shape.m_style = style;
    return shape;
}

struct Shape::Builder
{
    std::function<QPainterPath(const QRectF&)> build;
    // The last rectangle hashed in and the hash of the outline there: a shape is fingerprinted in
    // the same rectangle frame after frame.
    mutable std::mutex lock;
    mutable std::optional<std::pair<QRectF, std::uint64_t>> hashed;
};

Shape Shape::path(std::function<QPainterPath(const QRectF&)> builder)
{
    Shape shape(Kind::path);
    auto made = std::make_shared<Builder>();
    made->build = std::move(builder);
    shape.m_builder = std::move(made);
    return shape;
}

Shape Shape::inset(double amount) const
{
    Shape shape = *this;
    shape.m_inset += std::isfinite(amount) ? amount : 0.0;
    return shape;
}

QRectF Shape::drawnRect(const QRectF& rect) const
{
    QRectF r = rect.adjusted(m_inset, m_inset, -m_inset, -m_inset);
    if (r.width() < 0)
        r.setWidth(0);
    if (r.height() < 0)
        r.setHeight(0);
    return r;
}

QPainterPath Shape::pathIn(const QRectF& rect) const
{
    const QRectF r = drawnRect(rect);
    QPainterPath path;
    switch (m_kind) {
    case Kind::rectangle:
        path.addRect(r);
        break;
    case Kind::roundedRectangle:
        addRoundedRect(path, r, std::max(m_cornerRadius - m_inset, 0.0), m_style);
        break;
    case Kind::capsule:
        addRoundedRect(path, r, std::min(r.width(), r.height()) / 2, CornerStyle::circular);
        break;
    case Kind::circle: {
        const double d = std::min(r.width(), r.height());
        path.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        break;
    }
    case Kind::ellipse:
        path.addEllipse(r);
        break;
    case Kind::path:
        if (m_builder && m_builder->build)
            path = m_builder->build(r);
        break;
    }
    return path;
}

bool Shape::contains(const QRectF& rect, const QPointF& point) const
{
    if (m_kind == Kind::rectangle) {
        const QRectF r = drawnRect(rect);
        return point.x() >= r.left() && point.x() <= r.right() && point.y() >= r.top() && point.y() <= r.bottom();
    }
    return pathIn(rect).contains(point);
}

bool Shape::operator==(const Shape& other) const
{
    return m_kind == other.m_kind && m_cornerRadius == other.m_cornerRadius && m_style == other.m_style &&
           m_inset == other.m_inset && m_builder == other.m_builder;
}

std::uint64_t Shape::hash() const
{
    std::uint64_t h =
        mixIdentity(std::uint64_t(m_kind) * 2 + std::uint64_t(m_style), std::bit_cast<std::uint64_t>(m_cornerRadius));
    h = mixIdentity(h, std::bit_cast<std::uint64_t>(m_inset));
    return mixIdentity(h, std::uint64_t(reinterpret_cast<std::uintptr_t>(m_builder.get())));
}

std::uint64_t Shape::hashIn(const QRectF& rect) const
{
    if (m_kind != Kind::path || !m_builder)
        return hashRect(hash(), rect);
    // Shapes inset from one another share the builder: the memo is by the rectangle built in.
    const QRectF drawn = drawnRect(rect);
    const std::lock_guard guard(m_builder->lock);
    if (m_builder->hashed && m_builder->hashed->first == drawn)
        return m_builder->hashed->second;
    const QPainterPath path = pathIn(rect);
    std::uint64_t h = hashRect(mixIdentity(std::uint64_t(Kind::path), std::uint64_t(path.fillRule())), drawn);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        h = mixIdentity(mixIdentity(mixIdentity(h, std::uint64_t(e.type)), bitsOf(e.x)), bitsOf(e.y));
    }
    m_builder->hashed.emplace(drawn, h);
    return h;
}

} // namespace tarnwick::ui
