#pragma once

// What a scene draws, recorded in drawing order: fills, strokes, text, images and symbols in the
// root's coordinates, nested in groups that add opacity, clipping, transforms and shadows.
// The painter replays it with QPainter; tests read it to check what is drawn where.
#include "design/Color.h"
#include "design/FontDescription.h"
#include "ui/Paint.h"
#include "ui/Shape.h"
#include "ui/StrokeStyle.h"

#include <QImage>
#include <QRectF>
#include <QTransform>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnwick::ui {

class PreparedText;

struct FillOp
{
    Shape shape;
    QRectF rect; // the rectangle the shape is drawn in
    Paint paint;
};

struct StrokeOp
{
    Shape shape;
    QRectF rect;
    Paint paint;
    StrokeStyle style;
};

struct TextOp
{
    struct Run
    {
        std::string text;
        Paint paint;
        design::FontDescription font;
        double kerning = 0;
        bool underline = false;
    };

    QRectF frame;
    std::string text; // all runs, as drawn (after case changes and truncation)
    std::vector<Run> runs;
    Paint paint; // of the runs without a colour of their own
    std::shared_ptr<const PreparedText> layout;
};

// Pixels made when they are drawn, on the device's own pixel grid (a long chart series
// rasterised directly instead of as a path).
class ImageSource
{
public:
    virtual ~ImageSource() = default;
    // What lies in `frame` (root coordinates) mapped by `toImage` (a scale and a translation)
    // into an image of `size` pixels, transparent where nothing is drawn.
    virtual QImage image(const QRectF& frame, const QTransform& toImage, const QSize& size) const = 0;
    // What it draws: sources with the same fingerprint make the same image for the same frame,
    // mapping and size (a chart built again from the same data), so one may stand for the other.
    virtual std::uint64_t fingerprint() const = 0;
};

struct ImageOp
{
    QRectF frame;
    QImage image;
    std::shared_ptr<const ImageSource> source; // when set, drawn instead of the image
};

struct SymbolOp
{
    QRectF frame;
    std::string name;
    std::string file; // empty when the name has no symbol file: a fallback is drawn
    double pointSize = 0;
    design::FontWeight weight = design::FontWeight::regular;
    Paint tint;
};

struct ShadowStyle
{
    design::Color color;
    double radius = 0;
    double x = 0;
    double y = 0;

    bool operator==(const ShadowStyle&) const = default;
};

struct GroupOp
{
    double opacity = 1;
    std::optional<Shape> clipShape;
    QRectF clipRect;
    bool clipAntialiased = true;
    QTransform transform; // applied to everything inside
    std::optional<ShadowStyle> shadow;
    bool compositing = false; // opacity applies to the flattened content
    std::size_t end = 0;      // index of the matching EndGroupOp
};

struct EndGroupOp
{
};

// The opacity a group is blended with. Qt's raster engine blends in steps of 1/256, so a group
// within half a step of 0 draws nothing and one within half a step of 1 draws as if opaque.
double drawnOpacity(double opacity);

// Whether the group changes nothing about how its content is drawn: it neither fades (to Qt's
// steps), clips, moves, shadows nor composites it.
bool drawsContentPlainly(const GroupOp& group);

using DisplayItem = std::variant<FillOp, StrokeOp, TextOp, ImageOp, SymbolOp, GroupOp, EndGroupOp>;

// A drawing item with the effects of the groups around it.
struct DrawnItem
{
    const DisplayItem* item = nullptr;
    double opacity = 1;                 // product of the enclosing groups' opacities
    QTransform transform;               // product of the enclosing groups' transforms
    QRectF bounds;                      // the item's frame (shapes: their rectangle) mapped by the transform
    std::vector<const GroupOp*> groups; // outermost first
};

struct DrawnText
{
    std::string text;
    QRectF frame;
    Paint paint; // of the first run
    design::FontDescription font;
    double opacity = 1;
    const TextOp* op = nullptr;
};

class DisplayList
{
public:
    std::vector<DisplayItem> items;
    // Part of a list recorded again in place: where items[0] goes in the whole list, and which
    // recording of the whole list that is. Painting reads neither.
    std::size_t base = 0;
    std::uint64_t recording = 0;

    void clear() { items.clear(); }
    std::size_t beginGroup(GroupOp group);
    std::size_t beginClip(const Shape& shape, const QRectF& rect, bool antialiased);
    void addFill(const Shape& shape, const QRectF& rect, const Paint& paint);
    void addStroke(const Shape& shape, const QRectF& rect, const Paint& paint, const StrokeStyle& style);
    void endGroup(std::size_t begin);

    // Every drawing item (never groups) in drawing order.
    std::vector<DrawnItem> drawn() const;
    std::vector<DrawnText> texts() const;
    // The first drawn text equal to the given one.
    std::optional<DrawnText> text(const std::string& content) const;
    template <class Op> std::vector<std::pair<const Op*, DrawnItem>> drawnOf() const
    {
        std::vector<std::pair<const Op*, DrawnItem>> result;
        for (const auto& d : drawn())
            if (const auto* op = std::get_if<Op>(d.item))
                result.emplace_back(op, d);
        return result;
    }
};

} // namespace tarnwick::ui
