// A picture of the wrap layout, badges, card, separators, skeletons, progress bars, alerts,
// collapsibles, disclosures and button groups in both schemes, written as a test artefact.
#include "KitScene.h"
#include "design/QtConversion.h"
#include "design/kit/SednikAlert.h"
#include "design/kit/SednikAlertDescription.h"
#include "design/kit/SednikAlertTitle.h"
#include "design/kit/SednikBadge.h"
#include "design/kit/SednikButton.h"
#include "design/kit/SednikButtonGroup.h"
#include "design/kit/SednikButtonGroupText.h"
#include "design/kit/SednikCard.h"
#include "design/kit/SednikCardContent.h"
#include "design/kit/SednikCardDescription.h"
#include "design/kit/SednikCardFooter.h"
#include "design/kit/SednikCardHeader.h"
#include "design/kit/SednikCardTitle.h"
#include "design/kit/SednikCollapsible.h"
#include "design/kit/SednikDisclosure.h"
#include "design/kit/SednikDisclosureChevron.h"
#include "design/kit/SednikIcon.h"
#include "design/kit/SednikProgress.h"
#include "design/kit/SednikSeparator.h"
#include "design/kit/SednikSkeleton.h"
#include "design/kit/SednikWrapLayout.h"
#include "fakes/TestArtifacts.h"
#include "ui/RenderToImage.h"

#include <cstdlib>
#include <filesystem>

namespace tarnwick::design {
namespace {

using ui::View;

View section(const std::string& title, std::vector<View> content)
{
    FontDescription font;
    font.size = 11;
    font.weight = FontWeight::semibold;
    std::vector<View> children{ui::text(title).font(font).opacity(0.6)};
    for (auto& view : content)
        children.push_back(std::move(view));
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8}, std::move(children));
}

std::function<View(bool)> chevronTrigger(std::string title)
{
    return [title](bool isOpen) {
        return ui::hstack({.spacing = 6},
                          {ui::text(title).layoutPriority(1), ui::spacer(), sednikDisclosureChevron(isOpen)})
            .frame({.width = 230});
    };
}

View hiddenText(std::string words)
{
    return ui::text(std::move(words)).opacity(0.7).frame({.width = 230, .alignment = ui::Alignment::leading});
}

View gallery()
{
    std::vector<View> tags;
    for (const char* tag : {"claude", "codex", "cursor", "sonnet", "opus", "gpt-5", "haiku", "o4-mini", "gemini"})
        tags.push_back(SednikBadge::titled(tag, SednikBadgeVariant::outline));
    std::vector<View> centredTags;
    for (const char* tag : {"today", "this week", "this month", "all time", "by model", "by day"})
        centredTags.push_back(SednikBadge::titled(tag, SednikBadgeVariant::secondary));
    std::vector<View> badges;
    for (const auto& [variant, name] : std::initializer_list<std::pair<SednikBadgeVariant, const char*>>{
             {SednikBadgeVariant::primary, "Primary"},
             {SednikBadgeVariant::secondary, "Secondary"},
             {SednikBadgeVariant::destructive, "Destructive"},
             {SednikBadgeVariant::outline, "Outline"},
             {SednikBadgeVariant::ghost, "Ghost"},
             {SednikBadgeVariant::link, "Link"}})
        badges.push_back(SednikBadge::titled(name, variant));

    const View column1 = ui::vstack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 20},
        {
            section(
                "Wrap layout",
                {sednikWrap(SednikWrapLayout({.spacing = 6, .lineSpacing = 6}), std::move(tags)).frame({.width = 240}),
                 sednikWrap(
                     SednikWrapLayout({.spacing = 6, .lineSpacing = 6, .alignment = ui::HorizontalAlignment::center}),
                     std::move(centredTags))
                     .frame({.width = 240})
                     .background(Color{0.5, 0.5, 0.5, 0.12}, ui::Shape::rectangle())}),
            section("Badge",
                    {ui::hstack({.spacing = 6}, {badges[0], badges[1], badges[2]}),
                     ui::hstack({.spacing = 6}, {badges[3], badges[4], badges[5]}),
                     ui::hstack(
                         {.spacing = 6},
                         {SednikBadge::titled("Synced", std::string(SednikIcon::check), SednikBadgeVariant::secondary),
                          SednikBadge::titled("Live", std::string(SednikIcon::circleFilled), Color{0.13, 0.77, 0.37, 1},
                                              SednikBadgeVariant::outline)})}),
            section(
                "Card",
                {sednikCard(
                     ui::group({
                         sednikCardHeader(ui::group({sednikCardTitle("Weekly spend"),
                                                     sednikCardDescription("Estimated from local session logs.")}),
                                          SednikButton::icon(std::string(SednikIcon::dotsHorizontal), [] {})),
                         sednikCardContent(ui::text("$42.17 across 3 providers")),
                         sednikCardFooter(ui::group(
                             {SednikButton::titled("Open", {.size = SednikButtonSize::small}, [] {}),
                              SednikButton::titled(
                                  "Later", {.variant = SednikButtonVariant::outline, .size = SednikButtonSize::small},
                                  [] {})})),
                     }))
                     .frame({.width = 250})}),
            section("Separator",
                    {ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
                                {ui::text("Above"), sednikSeparator(), ui::text("Below")})
                         .frame({.width = 240}),
                     ui::hstack({.spacing = 8},
                                {ui::text("Left"), sednikSeparator(SednikSeparator::Axis::vertical), ui::text("Middle"),
                                 sednikSeparator(SednikSeparator::Axis::vertical), ui::text("Right")})
                         .frame({.height = 20})}),
        });

    const View column2 = ui::vstack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 20},
        {
            section("Skeleton", {ui::hstack({.spacing = 10},
                                            {sednikSkeleton({.width = 36, .height = 36, .cornerRadius = 18}),
                                             ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 6},
                                                        {sednikSkeleton({.width = 180}),
                                                         sednikSkeleton({.width = 120, .height = 12})})})}),
            section("Progress", {sednikProgress(0.25).frame({.width = 240}), sednikProgress(0.6).frame({.width = 240}),
                                 sednikProgress(1).frame({.width = 240})}),
            section("Alert",
                    {sednikAlert(ui::group({sednikAlertTitle("Limits refreshed"),
                                            sednikAlertDescription("Every provider answered within the deadline.")}),
                                 SednikAlertVariant::primary, std::string(SednikIcon::info))
                         .frame({.width = 250}),
                     sednikAlert(ui::group({sednikAlertTitle("Sign-in needed"),
                                            sednikAlertDescription("The Claude credentials have expired.")}),
                                 SednikAlertVariant::destructive, std::string(SednikIcon::alertTriangle))
                         .frame({.width = 250}),
                     sednikAlert(sednikAlertTitle("No symbol, no gap")).frame({.width = 250})}),
            section("Collapsible and disclosure",
                    {sednikCollapsible(ui::Binding<bool>::constant(true), chevronTrigger("Open collapsible"),
                                       hiddenText("Shown while the caller's flag is true."), {.spacing = 6}),
                     sednikSeparator().frame({.width = 230}),
                     sednikCollapsible(ui::Binding<bool>::constant(false), chevronTrigger("Closed collapsible"),
                                       hiddenText("Never seen.")),
                     sednikSeparator().frame({.width = 230}),
                     sednikDisclosure(chevronTrigger("Disclosure, open by default"),
                                      hiddenText("It owns its own state."), {.defaultOpen = true, .spacing = 6})}),
            section(
                "Button group",
                {sednikButtonGroup(ui::group({SednikButton::icon(
                                                  std::string(SednikIcon::chevronLeft), [] {},
                                                  SednikButtonVariant::ghost, SednikButtonSize::iconSM),
                                              sednikButtonGroupText("Page 2 of 9"),
                                              SednikButton::icon(
                                                  std::string(SednikIcon::chevronRight), [] {},
                                                  SednikButtonVariant::ghost, SednikButtonSize::iconSM)})),
                 sednikButtonGroup(ui::group(
                     {SednikButton::titled(
                          "Day", {.variant = SednikButtonVariant::ghost, .size = SednikButtonSize::small}, [] {}),
                      SednikButton::titled(
                          "Week", {.variant = SednikButtonVariant::secondary, .size = SednikButtonSize::small}, [] {}),
                      SednikButton::titled("Month",
                                           {.variant = SednikButtonVariant::ghost, .size = SednikButtonSize::small},
                                           [] {})}))}),
        });

    return ui::hstack({.alignment = ui::VerticalAlignment::top, .spacing = 32}, {column1, column2}).padding(24);
}

using KitGalleryA = KitScene;

TEST_F(KitGalleryA, rendersEveryComponentInLightAndDark)
{
    const std::filesystem::path directory = testing::artifactsDirectory().toStdString();
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    ASSERT_FALSE(error) << directory << ": " << error.message();
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const bool dark = scheme == ColorScheme::dark;
        const QImage image = ui::renderToImage(sednikSurface(gallery(), TarnwickStyle::theme()).colorScheme(scheme), 2);
        ASSERT_FALSE(image.isNull());
        const QColor background = QColor::fromRgba(toQColor(palette(scheme).background).rgba());
        EXPECT_EQ(image.pixelColor(4, 4), background);
        const auto file = directory / (dark ? "kit-gallery-A-dark.png" : "kit-gallery-A-light.png");
        EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
    }
}

} // namespace
} // namespace tarnwick::design
