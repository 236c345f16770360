#include "KitScene.h"
#include "design/QtConversion.h"
#include "design/kit/SednikCheckbox.h"
#include "design/kit/SednikPlainTextEditor.h"
#include "design/kit/SednikSlider.h"
#include "design/kit/SednikSliderRow.h"
#include "design/kit/SednikSwitch.h"
#include "design/kit/SednikTabs.h"
#include "design/kit/SednikTextEditor.h"
#include "design/kit/SednikTextField.h"
#include "fakes/TestArtifacts.h"
#include "ui/RenderToImage.h"

#include <QDir>
#include <cstdlib>

namespace tarnwick::design {
namespace {

using ui::Binding;

ui::View section(const std::string& title, std::vector<ui::View> items)
{
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
                      {ui::text(title).font(TarnwickStyle::theme().typography.sans(TarnwickStyle::theme().typography.xs,
                                                                                   FontWeight::semibold)),
                       ui::hstack({.alignment = ui::VerticalAlignment::top, .spacing = 16}, std::move(items))});
}

ui::View gallery()
{
    const auto on = Binding<bool>::constant(true), off = Binding<bool>::constant(false);
    const std::vector<std::pair<int, std::string>> tabs{{1, "Overview"}, {2, "Models"}, {3, "Days"}};
    const auto empty = Binding<std::string>::constant("");
    const auto typed = Binding<std::string>::constant("ada@example.com");
    const auto notes = Binding<std::string>::constant(
        "Limits reset at midnight. The weekly window runs from Monday and counts every session, "
        "including the ones started from the command line.");
    return ui::vstack(
               {.alignment = ui::HorizontalAlignment::leading, .spacing = 20},
               {section("Switch", {sednikSwitch(off), sednikSwitch(on), sednikSwitch(off, SednikSwitchSize::small),
                                   sednikSwitch(on, SednikSwitchSize::small), sednikSwitch(on).disabled()}),
                section("Checkbox", {sednikCheckbox(off), sednikCheckbox(on), sednikCheckbox(on).disabled(),
                                     sednikCheckbox(off).disabled()}),
                section("Tabs", {sednikTabs(Binding<int>::constant(2), tabs),
                                 sednikTabs(Binding<int>::constant(1), tabs, SednikTabsVariant::line)}),
                section("Text field",
                        {sednikTextField("Email", empty).frame({.width = 200}),
                         sednikTextField("Email", typed).frame({.width = 200}),
                         sednikTextField("Password", Binding<std::string>::constant("hunter2"), {.isSecure = true})
                             .frame({.width = 140}),
                         sednikTextField("Disabled", empty).frame({.width = 120}).disabled()}),
                section("Text editor",
                        {sednikTextEditor("Write a note…", empty).frame({.width = 240}),
                         sednikTextEditor("Write a note…", notes).frame({.width = 240}),
                         sednikPlainTextEditor({.text = empty, .placeholder = "Plain editor", .minHeight = 40})
                             .frame({.width = 160})}),
                section(
                    "Slider",
                    {sednikSlider(Binding<double>::constant(0.3)).frame({.width = 160}),
                     sednikSlider(Binding<double>::constant(6), {.range = {1, 10}, .step = 2}).frame({.width = 160}),
                     sednikSlider(Binding<double>::constant(0.7)).frame({.width = 120}).disabled()}),
                section("Slider row",
                        {sednikSliderRow("Opacity", Binding<double>::constant(0.5)).frame({.width = 400}),
                         sednikSliderRow("Zoom", Binding<double>::constant(1.5),
                                         {.range = {0, 2},
                                          .step = 0.25,
                                          .format = [](double v) { return std::to_string(int(v * 100)) + "%"; }})
                             .frame({.width = 300})})})
        .padding(20);
}

using InputsGallery = KitScene;

TEST_F(InputsGallery, rendersEveryInputControlInLightAndDark)
{
    const QDir directory(testing::artifactsDirectory());
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(int(scheme));
        const QImage image = ui::renderToImage(sednikSurface(gallery(), TarnwickStyle::theme()).colorScheme(scheme), 2);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(4, 4), QColor::fromRgba(toQColor(palette(scheme).background).rgba()));
        const QString name = scheme == ColorScheme::light ? "kit-gallery-C-light.png" : "kit-gallery-C-dark.png";
        EXPECT_TRUE(image.save(directory.filePath(name)));
    }
}

} // namespace
} // namespace tarnwick::design
