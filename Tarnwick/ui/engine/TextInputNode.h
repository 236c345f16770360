#pragma once

// A text field or editor: a leaf whose host lays a real widget over it. Without a widget host it
// draws its text, or its placeholder faded, clipped to its frame.
#include "design/FontDescription.h"
#include "ui/TextInput.h"
#include "ui/engine/Node.h"
#include "ui/engine/TextEngine.h"

namespace tarnwick::ui {

class TextInputNode : public Node
{
public:
    TextInputNode(const ResolveContext& context, TextEngine& engine, Binding<std::string> text,
                  TextInputOptions options, bool drawsText);
    bool update(TextEngine& engine, Binding<std::string> text, TextInputOptions options, bool drawsText);

    TextInputNode* asTextInput() override { return this; }
    TextInputSlot slot() const;
    // A host lays a real widget over it, which screen readers reach in its place.
    bool hosted() const { return !m_drawsText; }

protected:
    QSizeF measure(const ProposedSize& proposal) override;
    void record(DisplayList& list) const override;
    bool containsContent(const QPointF& point) const override;

private:
    TextEngine& m_engine;
    Binding<std::string> m_text;
    TextInputOptions m_options;
    bool m_drawsText;
    design::FontDescription m_font; // what it was measured with
};

} // namespace tarnwick::ui
