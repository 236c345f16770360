#pragma once

// The nodes that draw: shapes, images, symbols and text; and the spacer, which only takes room.
#include "ui/Shape.h"
#include "ui/StrokeStyle.h"
#include "ui/engine/Node.h"
#include "ui/engine/TextEngine.h"
#include "ui/paint/DisplayList.h"

#include <QImage>
#include <optional>
#include <string>

namespace tarnwick::ui {

// A shape filled, stroked or both; as large as offered (10 × 10 when unspecified).
class ShapeNode : public Node
{
public:
    ShapeNode(const ResolveContext& context, Shape shape, std::optional<Paint> fill, std::optional<Paint> stroke,
              StrokeStyle style);
    // As large as offered, whatever it draws.
    bool update(Shape shape, std::optional<Paint> fill, std::optional<Paint> stroke, StrokeStyle style);

    void present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented) override;

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    void record(DisplayList& list) const override;
    bool containsContent(const QPointF& point) const override;

private:
    Shape m_shape;
    std::optional<Paint> m_fill;
    std::optional<Paint> m_stroke;
    StrokeStyle m_style;
    std::optional<Paint> m_shownFill;
    std::optional<Paint> m_shownStroke;
};

class ImageNode : public Node
{
public:
    ImageNode(const ResolveContext& context, QImage image, bool resizable,
              std::shared_ptr<const ImageSource> source = {});
    bool update(QImage image, bool resizable, std::shared_ptr<const ImageSource> source = {});

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    void record(DisplayList& list) const override;
    bool containsContent(const QPointF& point) const override;

private:
    QImage m_image;
    bool m_resizable;
    std::shared_ptr<const ImageSource> m_source;
};

// A symbol image: a square of the font size ÷ 0.86, so a 16-point frame holds a 13.76-point symbol.
class SymbolNode : public Node
{
public:
    SymbolNode(const ResolveContext& context, std::string name, std::string file);
    bool update(std::string name, std::string file);

    void present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented) override;

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    void record(DisplayList& list) const override;
    bool containsContent(const QPointF& point) const override;

private:
    std::string m_name;
    std::string m_file;
    design::FontDescription m_font;
    Paint m_tint;
    Paint m_shownTint;
};

class TextNode : public Node
{
public:
    // `paint` draws the runs without a colour of their own (and is what animates).
    TextNode(const ResolveContext& context, TextEngine& engine, TextRequest request, std::vector<TextOp::Run> runs,
             Paint paint);
    // The same text entry keeps the layouts that answered the kept sizes.
    bool update(TextEngine& engine, TextRequest request, std::vector<TextOp::Run> runs, Paint paint);

    TextNode* asText() override { return this; }
    
    void present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented) override;

    ContentTransition contentTransition = ContentTransition::identity;
    // What a screen reader reads when it differs from the drawn runs (text drawn in upper case).
    std::optional<std::string> spokenText;
    // The runs' characters, or spokenText when set (what a screen reader reads).
    std::string plainText() const;

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    // Lines are broken for the proposed width alone.
    std::uint8_t computeIndependence() override { return ofHeight; }
    std::optional<double> computeBaseline(const QSizeF& size, bool last) override;
    void layoutChildren(const QRectF& rect, const LayoutContext& context) override;
    void record(DisplayList& list) const override;
    bool containsContent(const QPointF& point) const override;

private:
    void recordText(DisplayList& list, const std::shared_ptr<const PreparedText>& text, const QRectF& frame) const;
    void recordRoll(DisplayList& list) const;

    std::shared_ptr<const PreparedText> prepared(std::optional<double> width);
    std::shared_ptr<const PreparedText> forSize(const QSizeF& size);

    TextEngine& m_engine;
    std::shared_ptr<TextEngine::Entry> m_text;
    std::vector<TextOp::Run> m_runs;
    std::vector<std::pair<std::optional<double>, std::shared_ptr<const PreparedText>>> m_measured;
    std::shared_ptr<const PreparedText> m_placed;
    Paint m_paint;
    Paint m_shownPaint;
    std::shared_ptr<const PreparedText> m_leaving; // the text rolling out, while a content transition runs
    double m_rolled = 1;                           // how far the transition has run, 0…1
};

class SpacerNode : public Node
{
public:
    enum class Axis
    {
        none,
        horizontal,
        vertical,
    };

    SpacerNode(const ResolveContext& context, double minLength) : Node(context), m_minLength(minLength) {}
    bool update(double minLength);
    bool isSpacer() const override { return true; }
    // The stack that holds it sets the axis it grows along.
    void setAxis(Axis axis);

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    std::uint8_t computeIndependence() override;

private:
    double m_minLength;
    Axis m_axis = Axis::none;
};

} // namespace tarnwick::ui
