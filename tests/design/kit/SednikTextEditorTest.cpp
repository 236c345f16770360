#include "design/kit/SednikTextEditor.h"

#include "BoundState.h"
#include "KitScene.h"
#include "design/kit/SednikHostingView.h"
#include "design/kit/SednikPlainTextEditor.h"

#include <QPlainTextEdit>

namespace tarnwick::design {
namespace {

std::string words(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "word ";
    return s;
}

class SednikTextEditors : public KitScene
{
protected:
    ui::View plain(double minHeight = 64, double maxHeight = 200, std::optional<FontDescription> font = std::nullopt)
    {
        return text.wrap([=](ui::Binding<std::string> b) {
            return sednikPlainTextEditor(
                {.text = b, .placeholder = "Notes", .minHeight = minHeight, .maxHeight = maxHeight, .font = font});
        });
    }
    ui::View framed()
    {
        return text.wrap([](ui::Binding<std::string> b) { return sednikTextEditor("Notes", b); });
    }
    void type(std::string value)
    {
        text.set(std::move(value));
        settle();
    }
    bool scrolls() { return scene.textInputs().at(0).options.scrollEnabled; }

    BoundState<std::string> text{""};
};

TEST_F(SednikTextEditors, anEmptyEditorShowsItsPlaceholderAtItsMinimumHeight)
{
    show(plain());
    EXPECT_EQ(scene.size(), QSizeF(240, 64)); // the one-line probe is lower
    const auto placeholder = scene.displayList().text("Notes");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->frame.topLeft(), QPointF(5, 8));
    EXPECT_EQ(placeholder->paint, ui::Paint(palette().mutedForeground));
    EXPECT_EQ(placeholder->font, TarnwickStyle::theme().typography.sans(TarnwickStyle::theme().typography.sm));
    EXPECT_FALSE(scrolls());
    ASSERT_EQ(scene.textInputs().size(), 1u);
    EXPECT_TRUE(scene.textInputs()[0].options.multiline);
    EXPECT_EQ(scene.textInputs()[0].frame.height(), 64);

    type("a");
    EXPECT_FALSE(scene.displayList().text("Notes"));

    // The framed editor adds 8 above and below and 12 at the sides.
    text = BoundState<std::string>("");
    show(framed());
    EXPECT_EQ(scene.size(), QSizeF(264, 80));
    EXPECT_EQ(scene.displayList().text("Notes")->frame.topLeft(), QPointF(12 + 5, 8 + 8));
}

TEST_F(SednikTextEditors, aGivenFontReplacesTheThemes)
{
    FontDescription font;
    font.size = 20;
    font.weight = FontWeight::semibold;
    show(plain(64, 200, font));
    EXPECT_EQ(scene.displayList().text("Notes")->font, font);
    EXPECT_EQ(scene.textInputs()[0].font, font);
}

TEST_F(SednikTextEditors, heightFollowsTheTextBetweenItsBoundsAndOnlyTallTextScrolls)
{
    show(plain());
    type(words(40)); // a few lines
    const double few = scene.size().height();
    EXPECT_GT(few, 64);
    EXPECT_LT(few, 200);
    EXPECT_FALSE(scrolls());

    type(words(400)); // far more than fits
    EXPECT_EQ(scene.size().height(), 200);
    EXPECT_EQ(scene.textInputs()[0].frame.height(), 200);
    EXPECT_TRUE(scrolls());

    type(words(40));
    EXPECT_EQ(scene.size().height(), few);
    EXPECT_FALSE(scrolls());

    type("");
    EXPECT_EQ(scene.size().height(), 64);
}

TEST_F(SednikTextEditors, aMinimumAboveTheMaximumGivesTheMaximum)
{
    show(plain(120, 90));
    EXPECT_EQ(scene.size().height(), 90);
    type(words(400));
    EXPECT_EQ(scene.size().height(), 90);
    EXPECT_EQ(SednikPlainTextEditor::displayedHeight(120, 90, 0), 90);
}

TEST_F(SednikTextEditors, framedEditorWearsTheFieldFrame)
{
    show(framed(), std::nullopt, ColorScheme::dark);
    const SednikPalette dark = palette(ColorScheme::dark);
    ASSERT_EQ(fills().size(), 1u);
    EXPECT_EQ(fills()[0].first->paint, ui::Paint(dark.input.opacity(0.3)));
    EXPECT_EQ(fills()[0].first->rect, QRectF(0, 0, 264, 80));
    ASSERT_EQ(strokes().size(), 1u);
    EXPECT_EQ(strokes()[0].first->paint, ui::Paint(dark.input));

    show(framed().disabled());
    EXPECT_DOUBLE_EQ(strokes()[0].second.opacity, 0.5);
}

TEST_F(SednikTextEditors, hostedEditorTakesFocusAndScrollsOnlyWhenTall)
{
    SednikHostingView host(TarnwickStyle::theme(), ColorScheme::light, false, [&] {
        return framed().frame(
            {.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading});
    });
    host.resize(300, 260);
    host.show();
    host.activateWindow();
    host.hosting().flush();
    auto editors = host.findChildren<QPlainTextEdit*>();
    ASSERT_EQ(editors.size(), 1);
    QPlainTextEdit* editor = editors.front();
    EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    editor->setFocus();
    QCoreApplication::processEvents();
    host.hosting().flush();
    auto& shown = host.hosting().scene();
    EXPECT_EQ(shown.displayList().drawnOf<ui::StrokeOp>().size(), 3u); // border and focus ring

    editor->setPlainText(QString::fromStdString(words(400)));
    for (int i = 0; i < 4; ++i)
        host.hosting().flush();
    EXPECT_EQ(text.get(), words(400));
    EXPECT_EQ(editor->height(), 200);
    EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(host.findChildren<QPlainTextEdit*>().front(), editor);
    EXPECT_TRUE(editor->hasFocus());
}

} // namespace
} // namespace tarnwick::design
