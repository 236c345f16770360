#include "design/kit/SednikTextField.h"

#include "BoundState.h"
#include "KitProbes.h"
#include "KitScene.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikHostingView.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace tarnwick::design {
namespace {

class SednikTextFields : public KitScene
{
protected:
    ui::View field(bool isSecure = false, std::function<void()> onSubmit = {})
    {
        return text.wrap([=](ui::Binding<std::string> b) {
            return sednikTextField("Email", b, {.isSecure = isSecure, .onSubmit = onSubmit});
        });
    }
    void tap(QPointF at)
    {
        scene.pointerPressed(at);
        scene.pointerReleased(at);
        settle();
    }

    BoundState<std::string> text{""};
};

TEST_F(SednikTextFields, placeholderShowsOnlyWhileTheTextIsEmpty)
{
    show(field());
    EXPECT_EQ(scene.size(), QSizeF(180 + 2 * 12, 36));
    const auto placeholder = scene.displayList().text("Email");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->paint, ui::Paint(palette().mutedForeground));
    EXPECT_EQ(placeholder->font.size, 12.5);
    EXPECT_EQ(placeholder->font.weight, FontWeight::regular);
    EXPECT_EQ(placeholder->frame.left(), 12);
    EXPECT_NEAR(placeholder->frame.center().y(), 18, 0.5);

    text.set("a");
    settle();
    EXPECT_FALSE(scene.displayList().text("Email"));
    const auto typed = scene.displayList().text("a");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->paint, ui::Paint(palette().foreground));
    EXPECT_EQ(typed->font.size, 12.5);
}

TEST_F(SednikTextFields, frameFollowsTheSchemeAndFocus)
{
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(int(scheme));
        const SednikPalette p = palette(scheme);
        text = BoundState<std::string>("");
        show(field(), std::nullopt, scheme);
        if (p.isDark) {
            ASSERT_EQ(fills().size(), 1u);
            EXPECT_EQ(fills()[0].first->paint, ui::Paint(p.input.opacity(0.3)));
            EXPECT_EQ(fills()[0].first->shape, ui::Shape::roundedRectangle(7));
            EXPECT_EQ(fills()[0].first->rect, QRectF(0, 0, 204, 36));
        } else {
            EXPECT_TRUE(fills().empty()); // a clear box
        }
        ASSERT_EQ(strokes().size(), 1u);
        EXPECT_EQ(strokes()[0].first->paint, ui::Paint(p.input));
        EXPECT_EQ(strokes()[0].first->style.lineWidth, 1);
        EXPECT_TRUE(castsShadow(strokes()[0].second, {Color::black(0.05), 1, 0, 1}));

        // A tap on the padding focuses the field; border and ring ease in over 0.12 s.
        const double start = elapsed;
        tap({4, 18});
        at(start + 0.06);
        ASSERT_EQ(strokes().size(), 3u);
        EXPECT_GT(strokes()[1].second.opacity, 0);
        EXPECT_LT(strokes()[1].second.opacity, 1);
        at(start + 0.12);
        EXPECT_FALSE(scene.isAnimating());
        EXPECT_EQ(strokes()[0].first->paint, ui::Paint(p.ring));
        EXPECT_EQ(strokes()[1].first->paint, ui::Paint(sednikStrongRing(p)));
        EXPECT_EQ(strokes()[2].first->paint, ui::Paint(sednikStrongRing(p).opacity(0.5)));
        EXPECT_EQ(strokes()[1].second.opacity, 1);
        ASSERT_EQ(scene.textInputs().size(), 1u);
        EXPECT_TRUE(scene.textInputs()[0].options.focused->get());
    }
}

TEST_F(SednikTextFields, secureFieldHasTheSamePlaceholderAndFrameAndHidesItsText)
{
    show(field(true), std::nullopt, ColorScheme::dark);
    EXPECT_TRUE(scene.displayList().text("Email"));
    EXPECT_EQ(fills().size(), 1u);
    EXPECT_EQ(strokes().size(), 1u);
    EXPECT_EQ(scene.size(), QSizeF(204, 36));
    EXPECT_TRUE(scene.textInputs().at(0).options.secure);

    text.set("hunter2");
    settle();
    EXPECT_FALSE(scene.displayList().text("hunter2"));
    EXPECT_TRUE(scene.displayList().text("\u2022\u2022\u2022\u2022\u2022\u2022\u2022"));
}

TEST_F(SednikTextFields, disabledFieldIsHalfOpaqueAndItsTapIsDropped)
{
    show(field().disabled());
    EXPECT_DOUBLE_EQ(strokes()[0].second.opacity, 0.5);
    EXPECT_DOUBLE_EQ(scene.displayList().text("Email")->opacity, 0.5);
    EXPECT_FALSE(scene.textInputs()[0].enabled);
    // The view layer takes no taps in a disabled subtree, so the field never shows focus it cannot use.
    tap({4, 18});
    EXPECT_EQ(strokes().size(), 1u);
}

class HostedTextFields : public SednikTextFields
{
protected:
    static void send(QWidget& widget, QEvent::Type type, QPointF at)
    {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
};

TEST_F(HostedTextFields, focusRingFollowsTheRealFieldWhichKeepsItsWidget)
{
    SednikHostingView host(TarnwickStyle::theme(), ColorScheme::light, false, [&] {
        return field()
            .frame({.width = 240})
            .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading});
    });
    host.resize(300, 80);
    host.show();
    host.activateWindow();
    host.hosting().flush();
    auto fields = host.findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 1);
    QLineEdit* lineEdit = fields.front();
    EXPECT_TRUE(lineEdit->placeholderText().isEmpty()); // the kit draws its own
    EXPECT_EQ(lineEdit->geometry().left(), 12);

    // A click on the padding asks for focus; the real field takes it.
    send(host.hosting(), QEvent::MouseButtonPress, {4, 18});
    send(host.hosting(), QEvent::MouseButtonRelease, {4, 18});
    host.hosting().flush();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lineEdit->hasFocus());
    auto& shown = host.hosting().scene();
    EXPECT_TRUE(shown.textInputs().at(0).options.focused->get());
    EXPECT_EQ(shown.displayList().drawnOf<ui::StrokeOp>().size(), 3u); // border and the ring fading in
    // The same widget, still focused: focus did not rebuild the input.
    ASSERT_EQ(host.findChildren<QLineEdit*>().size(), 1);
    EXPECT_EQ(host.findChildren<QLineEdit*>().front(), lineEdit);

    lineEdit->clearFocus();
    QCoreApplication::processEvents();
    host.hosting().flush();
    EXPECT_FALSE(shown.textInputs().at(0).options.focused->get());
}

TEST_F(HostedTextFields, returnRunsTheSubmitActionOncePerPress)
{
    for (bool withAction : {false, true}) {
        SCOPED_TRACE(withAction);
        int submitted = 0;
        std::function<void()> onSubmit;
        if (withAction)
            onSubmit = [&] { ++submitted; };
        SednikHostingView host(TarnwickStyle::theme(), ColorScheme::light, false,
                               [&] { return field(false, onSubmit); });
        host.resize(300, 80);
        host.show();
        host.hosting().flush();
        QLineEdit* lineEdit = host.findChildren<QLineEdit*>().front();
        lineEdit->setText("me@example.com");
        Q_EMIT lineEdit->textEdited(lineEdit->text());
        Q_EMIT lineEdit->returnPressed();
        EXPECT_EQ(submitted, withAction ? 1 : 0);
        Q_EMIT lineEdit->returnPressed();
        EXPECT_EQ(submitted, withAction ? 2 : 0);
        EXPECT_EQ(text.get(), "me@example.com");
    }
}

} // namespace
} // namespace tarnwick::design
