#include "ui/engine/LeafNodes.h"

#include "ui/EnvironmentValues.h"
#include "ui/engine/Presenter.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {

constexpr double defaultShapeLength = 10;
// The frame of a symbol per point of its font size: the desktop's symbols fill about 0.86 of the frame.
constexpr double symbolFramePerPoint = 1 / 0.86;

Paint animatePaint(Presenter& presenter, const Node& node, Channel channel, const Paint& paint)
{
    const auto* c = paint.color();
    if (!c)
        return paint;
    const auto v = presenter.animate(node, channel, AnimValue{c->red, c->green, c->blue, c->alpha}, 4);
    return design::Color{v[0], v[1], v[2], v[3]};
}

bool rectContains(const QRectF& rect, const QPointF& point)
{
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top() &&
           point.y() <= rect.bottom();
}

Qt::PenCapStyle qtCap(StrokeStyle::Cap cap)
{
    switch (cap) {
    case StrokeStyle::Cap::round:
        return Qt::RoundCap;
    case StrokeStyle::Cap::square:
        return Qt::SquareCap;
    case StrokeStyle::Cap::butt:
        break;
    }
    return Qt::FlatCap;
}

std::shared_ptr<TextEngine::Entry> cachedText(TextEngine& engine, TextRequest request)
{
    const auto hash = TextEngine::hash(request);
    return engine.entry(std::move(request), hash);
}

} // namespace

ShapeNode::ShapeNode(const ResolveContext& context, Shape shape, std::optional<Paint> fill, std::optional<Paint> stroke,
                     StrokeStyle style)
    : Node(context), m_shape(std::move(shape)), m_fill(std::move(fill)), m_stroke(std::move(stroke)),
      m_style(std::move(style))
{
}

bool ShapeNode::update(Shape shape, std::optional<Paint> fill, std::optional<Paint> stroke, StrokeStyle style)
{
    m_shape = std::move(shape);
    m_fill = std::move(fill);
    m_stroke = std::move(stroke);
    m_style = std::move(style);
    if (!m_fill)
        m_shownFill.reset();
    if (!m_stroke)
        m_shownStroke.reset();
    return true;
}

QSizeF ShapeNode::measure(const ProposedSize& proposal)
{
    return proposal.replacingUnspecified(QSizeF(defaultShapeLength, defaultShapeLength));
}

void ShapeNode::present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented)
{
    Node::present(presenter, parentTarget, parentPresented);
    if (m_fill)
        m_shownFill = animatePaint(presenter, *this, Channel::fill, *m_fill);
    if (m_stroke)
        m_shownStroke = animatePaint(presenter, *this, Channel::stroke, *m_stroke);
}

void ShapeNode::record(DisplayList& list) const
{
    if (m_shownFill && !m_shownFill->isClear())
        list.addFill(m_shape, presented, *m_shownFill);
    if (m_shownStroke && !m_shownStroke->isClear() && m_style.lineWidth > 0)
        list.addStroke(m_shape, presented, *m_shownStroke, m_style);
}

bool ShapeNode::containsContent(const QPointF& point) const
{
    if (m_fill && !m_fill->isClear())
        return m_shape.contains(presented, point);
    if (m_stroke && !m_stroke->isClear()) {
        QPainterPathStroker stroker;
        stroker.setWidth(std::max(m_style.lineWidth, 1.0));
        stroker.setCapStyle(qtCap(m_style.cap));
        return stroker.createStroke(m_shape.pathIn(presented)).contains(point);
    }
    return false;
}

ImageNode::ImageNode(const ResolveContext& context, QImage image, bool resizable,
                     std::shared_ptr<const ImageSource> source)
    : Node(context), m_image(std::move(image)), m_resizable(resizable), m_source(std::move(source))
{
}

QSizeF ImageNode::measure(const ProposedSize& proposal)
{
    const double ratio = m_image.devicePixelRatio() > 0 ? m_image.devicePixelRatio() : 1;
    const QSizeF natural(m_image.width() / ratio, m_image.height() / ratio);
    if (!m_resizable)
        return natural;
    return proposal.replacingUnspecified(natural);
}

bool ImageNode::update(QImage image, bool resizable, std::shared_ptr<const ImageSource> source)
{
    const bool same = m_resizable == resizable && m_image.size() == image.size() &&
                      m_image.devicePixelRatio() == image.devicePixelRatio();
    m_image = std::move(image);
    m_resizable = resizable;
    m_source = std::move(source);
    return same;
}

void ImageNode::record(DisplayList& list) const
{
    if (!m_image.isNull() || m_source)
        list.items.emplace_back(ImageOp{presented, m_image, m_source});
}

bool ImageNode::containsContent(const QPointF& point) const
{
    return (!m_image.isNull() || m_source) && rectContains(presented, point);
}

SymbolNode::SymbolNode(const ResolveContext& context, std::string name, std::string file)
    : Node(context), m_name(std::move(name)), m_file(std::move(file)), m_font(environment.get<FontKey>()),
      m_tint(foregroundPaint(environment))
{
}

QSizeF SymbolNode::measure(const ProposedSize&)
{
    const double side = std::isfinite(m_font.size) && m_font.size > 0 ? m_font.size * symbolFramePerPoint : 0;
    return {side, side};
}

bool SymbolNode::update(std::string name, std::string file)
{
    const auto font = environment.get<FontKey>();
    const bool same = font.size == m_font.size;
    m_name = std::move(name);
    m_file = std::move(file);
    m_font = font;
    m_tint = foregroundPaint(environment);
    return same;
}

void SymbolNode::present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented)
{
    Node::present(presenter, parentTarget, parentPresented);
    m_shownTint = animatePaint(presenter, *this, Channel::fill, m_tint);
}

void SymbolNode::record(DisplayList& list) const
{
    list.items.emplace_back(SymbolOp{presented, m_name, m_file, m_font.size, m_font.weight, m_shownTint});
}

bool SymbolNode::containsContent(const QPointF& point) const
{
    return rectContains(presented, point);
}

TextNode::TextNode(const ResolveContext& context, TextEngine& engine, TextRequest request,
                   std::vector<TextOp::Run> runs, Paint paint)
    : Node(context), m_engine(engine), m_text(cachedText(engine, std::move(request))), m_runs(std::move(runs)),
      m_paint(paint), m_shownPaint(std::move(paint))
{
}

std::string TextNode::plainText() const
{
    if (spokenText)
        return *spokenText;
    std::string text;
    for (const auto& run : m_runs)
        text += run.text;
    return text;
}

std::shared_ptr<const PreparedText> TextNode::prepared(std::optional<double> width)
{
    if (width && !std::isfinite(*width))
        width.reset();
    for (const auto& [w, text] : m_measured)
        if (w == width)
            return text;
    auto text = m_engine.prepare(*m_text, width);
    // A text in a stack is proposed a few widths; one allocation holds them.
    if (m_measured.empty())
        m_measured.reserve(4);
    m_measured.emplace_back(width, text);
    return text;
}

QSizeF TextNode::measure(const ProposedSize& proposal)
{
    return prepared(proposal.width)->size();
}

bool TextNode::update(TextEngine& engine, TextRequest request, std::vector<TextOp::Run> runs, Paint paint)
{
    auto text = cachedText(engine, std::move(request));
    const bool same = text == m_text;
    if (!same) {
        m_text = std::move(text);
        m_measured.clear();
        m_placed.reset();
    }
    m_runs = std::move(runs);
    m_paint = std::move(paint);
    contentTransition = ContentTransition::identity;
    return same;
}

std::shared_ptr<const PreparedText> TextNode::forSize(const QSizeF& size)
{
    // The layout that answered this size keeps its line breaks and truncation.
    for (auto it = m_measured.rbegin(); it != m_measured.rend(); ++it)
        if (std::abs(it->second->size().width() - size.width()) < 1e-6 &&
            std::abs(it->second->size().height() - size.height()) < 1e-6)
            return it->second;
    return prepared(size.width());
}

void TextNode::layoutChildren(const QRectF& rect, const LayoutContext&)
{
    m_placed = forSize(rect.size());
}

std::optional<double> TextNode::computeBaseline(const QSizeF& size, bool last)
{
    auto text = forSize(size);
    if (text->lineCount() == 0)
        return std::nullopt;
    return last ? text->lastBaseline() : text->firstBaseline();
}

void TextNode::present(Presenter& presenter, const QPointF& parentTarget, const QPointF& parentPresented)
{
    Node::present(presenter, parentTarget, parentPresented);
    m_shownPaint = animatePaint(presenter, *this, Channel::textColor, m_paint);
    m_leaving.reset();
    m_rolled = 1;
    if (contentTransition == ContentTransition::identity || !m_placed)
        return;
    auto& shown = m_engine.shown(identity);
    if (shown.current && shown.current->drawnText() != m_placed->drawnText()) {
        shown.previous = shown.current;
        shown.changes += 1;
    }
    shown.current = m_placed;
    // The change count animates like any value: how far it lags is how much of the roll is left.
    const double reached = presenter.animate(*this, Channel::content, shown.changes);
    m_rolled = std::clamp(1 - (shown.changes - reached), 0.0, 1.0);
    if (m_rolled < 1)
        m_leaving = shown.previous;
}

void TextNode::recordText(DisplayList& list, const std::shared_ptr<const PreparedText>& text, const QRectF& frame) const
{
    TextOp op;
    op.frame = QRectF(frame.topLeft(), text->size());
    op.text = text->drawnText();
    op.runs = m_runs;
    for (auto& run : op.runs)
        if (run.paint == m_paint)
            run.paint = m_shownPaint;
    op.paint = m_shownPaint;
    op.layout = text;
    list.items.emplace_back(std::move(op));
}

void TextNode::record(DisplayList& list) const
{
    if (!m_placed || m_placed->lineCount() == 0)
        return;
    if (m_leaving)
        recordRoll(list);
    else
        recordText(list, m_placed, presented);
}

// The characters that differ roll: the leaving ones move up (down when counting down) and fade
// out while the new ones arrive from the other side; the rest stays put. One-line texts of equal
// length roll the span from the first to the last changed character, other texts roll whole.
void TextNode::recordRoll(DisplayList& list) const
{
    const QString before = QString::fromStdString(m_leaving->drawnText());
    const QString after = QString::fromStdString(m_placed->drawnText());
    const QRectF frame(presented.topLeft(), m_placed->size());
    const double height = std::max(frame.height(), m_leaving->size().height());
    double left = frame.left() - height;
    double right = std::max(frame.right(), frame.left() + m_leaving->size().width()) + height;
    if (before.size() == after.size() && m_leaving->lineCount() == 1 && m_placed->lineCount() == 1) {
        qsizetype first = 0;
        while (first < after.size() && before.at(first) == after.at(first))
            ++first;
        qsizetype last = after.size();
        while (last > first && before.at(last - 1) == after.at(last - 1))
            --last;
        const auto x = [&](const PreparedText& text, qsizetype index) {
            return frame.left() + text.cursorX(int(index));
        };
        left = std::min(x(*m_leaving, first), x(*m_placed, first));
        right = std::max(x(*m_leaving, last), x(*m_placed, last));
        // What stays: the new text outside the rolling span.
        for (const QRectF& part :
             {QRectF(QPointF(frame.left() - height, frame.top() - height), QPointF(left, frame.bottom() + height)),
              QRectF(QPointF(right, frame.top() - height), QPointF(frame.right() + height, frame.bottom() + height))}) {
            if (part.width() <= 0)
                continue;
            const auto clip = list.beginClip(Shape::rectangle(), part, false);
            recordText(list, m_placed, presented);
            list.endGroup(clip);
        }
    }
    const double direction = contentTransition == ContentTransition::numericTextCountDown ? -1 : 1;
    const double travel = 0.5 * height * direction;
    const QRectF span(QPointF(left, frame.top() - height), QPointF(right, frame.bottom() + height));
    const auto moving = [&](const std::shared_ptr<const PreparedText>& text, double opacity, double dy) {
        const auto clip = list.beginClip(Shape::rectangle(), span, false);
        GroupOp group;
        group.opacity = std::clamp(opacity, 0.0, 1.0);
        group.transform = QTransform::fromTranslate(0, dy);
        const auto inner = list.beginGroup(std::move(group));
        recordText(list, text, presented);
        list.endGroup(inner);
        list.endGroup(clip);
    };
    moving(m_leaving, 1 - m_rolled, -travel * m_rolled);
    moving(m_placed, m_rolled, travel * (1 - m_rolled));
}

bool TextNode::containsContent(const QPointF& point) const
{
    return rectContains(presented, point);
}

std::uint8_t SpacerNode::computeIndependence()
{
    // A spacer in a stack grows along the stack only.
    switch (m_axis) {
    case Axis::horizontal:
        return ofHeight;
    case Axis::vertical:
        return ofWidth;
    case Axis::none:
        break;
    }
    return 0;
}

bool SpacerNode::update(double minLength)
{
    const bool same = minLength == m_minLength;
    m_minLength = minLength;
    return same;
}

void SpacerNode::setAxis(Axis axis)
{
    if (axis != m_axis)
        reconciled.sameInputs = false;
    m_axis = axis;
}

QSizeF SpacerNode::measure(const ProposedSize& proposal)
{
    auto grow = [this](std::optional<double> proposed) {
        return proposed ? std::max(*proposed, m_minLength) : m_minLength;
    };
    switch (m_axis) {
    case Axis::horizontal:
        return {grow(proposal.width), 0};
    case Axis::vertical:
        return {0, grow(proposal.height)};
    case Axis::none:
        break;
    }
    return {grow(proposal.width), grow(proposal.height)};
}

} // namespace tarnwick::ui
