#include "ui/engine/TextInputNode.h"

#include "ui/EnvironmentValues.h"
#include "ui/paint/DisplayList.h"

#include <QString>
#include <cmath>

namespace tarnwick::ui {
namespace {

constexpr double fieldWidth = 180;
constexpr double editorWidth = 240;
constexpr double editorLines = 3;
// Room the widgets keep around their text.
constexpr double inset = 3;

} // namespace

TextInputNode::TextInputNode(const ResolveContext& context, TextEngine& engine, Binding<std::string> text,
                             TextInputOptions options, bool drawsText)
    : Node(context), m_engine(engine), m_text(std::move(text)), m_options(std::move(options)), m_drawsText(drawsText),
      m_font(environment.get<FontKey>())
{
}

bool TextInputNode::update(TextEngine&, Binding<std::string> text, TextInputOptions options, bool drawsText)
{
    // Its size follows whether it takes several lines and the font, which may have changed with
    // the environment.
    const auto font = environment.get<FontKey>();
    const bool same = options.multiline == m_options.multiline && font == m_font;
    m_text = std::move(text);
    m_options = std::move(options);
    m_drawsText = drawsText;
    m_font = font;
    return same;
}

TextInputSlot TextInputNode::slot() const
{
    return {identity,
            presented,
            presented,
            m_text,
            m_options,
            environment.get<FontKey>(),
            foregroundPaint(environment),
            environment.get<IsEnabledKey>(),
            accessibility && accessibility->label ? *accessibility->label : m_options.placeholder};
}

QSizeF TextInputNode::measure(const ProposedSize& proposal)
{
    const double line = std::ceil(m_engine.lineHeight(environment.get<FontKey>()));
    if (m_options.multiline)
        return {proposal.width.value_or(editorWidth), proposal.height.value_or(editorLines * line + 2 * inset)};
    return {proposal.width.value_or(fieldWidth), line + 2 * inset};
}

void TextInputNode::record(DisplayList& list) const
{
    if (!m_drawsText)
        return;
    std::string shown = m_text.get();
    Paint paint = foregroundPaint(environment);
    if (shown.empty()) {
        shown = m_options.placeholder;
        paint = paint.opacity(0.5);
    } else if (m_options.secure) {
        shown.clear();
        for (int i = 0; i < QString::fromStdString(m_text.get()).size(); ++i)
            shown += "\u2022";
    }
    if (shown.empty())
        return;
    const auto font = environment.get<FontKey>();
    TextRequest request;
    request.runs.push_back({QString::fromStdString(shown), font, 0, false, std::nullopt});
    if (!m_options.multiline)
        request.lineLimit = 1;
    const QRectF inner = presented.adjusted(inset, inset, -inset, -inset);
    auto prepared = m_engine.prepare(request, TextEngine::hash(request), std::max(inner.width(), 0.0));
    const auto clip = list.beginClip(Shape::rectangle(), presented, false);
    TextOp op;
    op.frame = QRectF(inner.topLeft(), prepared->size());
    op.text = prepared->drawnText();
    op.runs = {{shown, paint, font, 0, false}};
    op.paint = paint;
    op.layout = prepared;
    list.items.emplace_back(std::move(op));
    list.endGroup(clip);
}

bool TextInputNode::containsContent(const QPointF& point) const
{
    return presented.contains(point);
}

} // namespace tarnwick::ui
