#include "dashboard/settings/ProviderBranding.h"

#include "dashboard/settings/ProviderLogos.h"
#include "dashboard/settings/ProviderMark.h"
#include "design/ResourcesDirectory.h"
#include "design/TarnwickPalette.h"
#include "fakes/FakeDesktop.h"
#include "fakes/TempHome.h"
#include "limits/ProviderCatalog.h"
#include "ui/RenderToImage.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"

#include <QUrl>
#include <gtest/gtest.h>
#include <set>

namespace tarnwick::dashboard {
namespace {

std::filesystem::path bundledLogos()
{
    const auto resources = design::resourcesDirectory();
    EXPECT_TRUE(resources);
    return resources.value_or("/nonexistent") / "logos";
}

limits::ProviderDescriptor entry(const std::string& id)
{
    return *limits::ProviderCatalog::descriptor(id);
}

ui::RenderedList renderMarks(const std::vector<limits::ProviderDescriptor>& descriptors,
                             const std::shared_ptr<ProviderLogos>& logos)
{
    std::vector<ui::View> marks;
    for (const auto& descriptor : descriptors)
        marks.push_back(providerMark(descriptor));
    return ui::renderToDisplayList(ui::hstack(std::move(marks)), {}, ui::Environment().with<ProviderLogosKey>(logos));
}

class ProviderBrandingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ui::testApplication(); }
};

TEST_F(ProviderBrandingTest, everyCatalogueProviderHasAnHttpsHomepage)
{
    std::set<std::string> ids;
    for (const auto& descriptor : limits::ProviderCatalog::all())
        ids.insert(descriptor.id());
    std::set<std::string> keys;
    for (const auto& [id, address] : ProviderBranding::homepages()) {
        keys.insert(id);
        const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() && url.scheme() == "https" && !url.host().isEmpty()) << address;
    }
    EXPECT_EQ(keys.size(), 35u);
    EXPECT_EQ(keys, ids);
    EXPECT_EQ(ProviderBranding::homepageText("jetbrains"), "jetbrains.com/ai");
    EXPECT_EQ(ProviderBranding::homepageText("openrouter"), "openrouter.ai");
    EXPECT_EQ(ProviderBranding::homepageText("unknown"), "");
}

TEST_F(ProviderBrandingTest, openingAHomepage)
{
    testing::FakeDesktop desktop;
    ProviderBranding::openHomepage("not-a-provider", desktop);
    EXPECT_TRUE(desktop.openedUrls.empty());
    ProviderBranding::openHomepage("zed", desktop);
    EXPECT_EQ(desktop.openedUrls, std::vector<std::string>{"https://zed.dev"});

    // The line a tile shows when no page opened names the provider.
    desktop.failure = platform::Error{"desktop", 2, "no web browser could be started on this computer"};
    std::vector<std::string> told;
    ProviderBranding::openHomepage("zed", desktop, [&told](const std::string& line) { told.push_back(line); });
    desktop.answer();
    EXPECT_EQ(told, std::vector<std::string>{"Could not open " + limits::ProviderCatalog::descriptor("zed")->name() +
                                             "'s page: no web browser could be started on this computer"});
}

TEST_F(ProviderBrandingTest, everyBundledLogoIsACatalogueProvidersAndDrawsWhite)
{
    ProviderLogos logos(bundledLogos());
    int count = 0;
    for (const auto& file : std::filesystem::directory_iterator(bundledLogos())) {
        const std::string name = file.path().filename().string();
        if (file.path().extension() != ".svg")
            continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(name.starts_with("logo-"));
        const std::string id = name.substr(5, name.size() - 9);
        EXPECT_TRUE(limits::ProviderCatalog::descriptor(id));
        const auto logo = logos.logo(id);
        ASSERT_TRUE(logo);
        const auto image = std::optional(logo->convertToFormat(QImage::Format_ARGB32)); // unpremultiplied
        int ink = 0;
        bool white = true;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                const QRgb pixel = image->pixel(x, y);
                if (qAlpha(pixel) == 0)
                    continue;
                ++ink;
                // Faint edge pixels lose precision when unpremultiplied.
                if (qAlpha(pixel) >= 128)
                    white = white && qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 250;
            }
        EXPECT_GT(ink, image->width() * image->height() / 50); // at least 2% of the square drawn
        EXPECT_TRUE(white);
        ++count;
    }
    EXPECT_GE(count, 20);
}

TEST_F(ProviderBrandingTest, twoMarksReadTheLogoOnce)
{
    testing::TempHome home;
    const auto folder = home.path() / "logos";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(bundledLogos() / "logo-codex.svg", folder / "logo-codex.svg");
    const auto logos = std::make_shared<ProviderLogos>(folder);

    const auto rendered = renderMarks({entry("codex"), entry("codex")}, logos);
    EXPECT_EQ(logos->fileLookups(), 1u);
    const auto images = rendered.list.drawnOf<ui::ImageOp>();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_NEAR(images[0].second.bounds.width(), 13.64, 1e-9);
    EXPECT_NEAR(images[0].second.bounds.height(), 13.64, 1e-9);
    const auto fills = rendered.list.drawnOf<ui::FillOp>();
    ASSERT_FALSE(fills.empty());
    EXPECT_NEAR(fills[0].first->shape.cornerRadius(), 6.6, 1e-9);
    EXPECT_EQ(fills[0].second.bounds.size(), QSizeF(22, 22));
}

TEST_F(ProviderBrandingTest, releasedLogosAndVariantsAreReadAndMadeAgain)
{
    testing::TempHome home;
    const auto folder = home.path() / "logos";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(bundledLogos() / "logo-codex.svg", folder / "logo-codex.svg");
    ProviderLogos logos(folder);
    int made = 0;
    const auto make = [&made] {
        ++made;
        return QImage(2, 2, QImage::Format_ARGB32_Premultiplied);
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(logos.logo("codex"));
        ASSERT_TRUE(logos.logo("codex"));
        logos.variant("codex", "4C8DFF", design::ColorScheme::light, make);
        logos.variant("codex", "4C8DFF", design::ColorScheme::light, make);
        EXPECT_EQ(logos.fileLookups(), std::size_t(round));
        EXPECT_EQ(made, round);
        logos.release();
    }
    logos.variant("codex", "4C8DFF", design::ColorScheme::dark, make);
    EXPECT_EQ(made, 3); // each scheme has its own
}

TEST_F(ProviderBrandingTest, aProviderWithoutALogoFallsBackToTheBrandLogoAndIsLookedUpOnce)
{
    testing::TempHome home;
    const auto logos = std::make_shared<ProviderLogos>(home.path() / "logos");
    const auto rendered = renderMarks({entry("droid"), entry("droid")}, logos);
    EXPECT_EQ(logos->fileLookups(), 1u);
    EXPECT_TRUE(rendered.list.drawnOf<ui::ImageOp>().empty());
    EXPECT_TRUE(rendered.list.text("D")); // the brand logo's letter
    EXPECT_FALSE(logos->logo("../logos/logo-codex"));
}

TEST_F(ProviderBrandingTest, anUnreadableColourGivesAGreyTile)
{
    auto descriptor = entry("codex");
    descriptor.identity.colorHex = "not a colour";
    const auto rendered = renderMarks({descriptor}, std::make_shared<ProviderLogos>(bundledLogos()));
    const auto fills = rendered.list.drawnOf<ui::FillOp>();
    ASSERT_FALSE(fills.empty());
    const auto* gradient = fills[0].first->paint.gradient();
    ASSERT_TRUE(gradient);
    ASSERT_EQ(gradient->stops.size(), 2u);
    const auto first = gradient->stops[0].color;
    EXPECT_NEAR(first.red, 0.557, 1e-3); // the system grey
    EXPECT_NEAR(first.blue, 0.576, 1e-3);
    EXPECT_NEAR(first.alpha, 0.95, 1e-9);
    EXPECT_NEAR(gradient->stops[1].color.alpha, 0.62, 1e-9);
}

// Every catalogue provider's mark reads at 3:1 or more against its tint in both schemes: the
// logo's solid pixels as drawn (or the drawn glyph of a provider without a logo) against both ends
// of the tile's gradient on the providers section's surface.
TEST_F(ProviderBrandingTest, everyMarkReadsAgainstItsTintInBothSchemes)
{
    const auto logos = std::make_shared<ProviderLogos>(bundledLogos());
    int withLogo = 0;
    for (const auto& descriptor : limits::ProviderCatalog::all()) {
        for (const auto scheme : {design::ColorScheme::light, design::ColorScheme::dark}) {
            SCOPED_TRACE(descriptor.id() + (scheme == design::ColorScheme::dark ? " dark" : " light"));
            const auto palette = design::TarnwickPalette::resolve(scheme);
            const design::Color base = palette.surface.over(palette.background);
            const auto rendered = ui::renderToDisplayList(
                providerMark(descriptor), {},
                ui::Environment().with<ProviderLogosKey>(logos).with<ui::ColorSchemeKey>(scheme));
            const auto fills = rendered.list.drawnOf<ui::FillOp>();
            ASSERT_FALSE(fills.empty());
            const auto* gradient = fills[0].first->paint.gradient();
            ASSERT_TRUE(gradient);
            const ProviderMark::Tile tile{gradient->stops.front().color.over(base),
                                          gradient->stops.back().color.over(base)};

            const auto images = rendered.list.drawnOf<ui::ImageOp>();
            if (!images.empty()) {
                ++withLogo;
                EXPECT_GE(ProviderMark::legibleShare(images[0].first->image, tile), 0.9);
                continue;
            }
            // The drawn brand logo: its glyph is a text, a symbol or a ring.
            std::optional<design::Color> glyph;
            if (const auto texts = rendered.list.drawnOf<ui::TextOp>(); !texts.empty())
                glyph = *texts[0].first->paint.color();
            else if (const auto symbols = rendered.list.drawnOf<ui::SymbolOp>(); !symbols.empty())
                glyph = *symbols[0].first->tint.color();
            else if (const auto strokes = rendered.list.drawnOf<ui::StrokeOp>(); !strokes.empty())
                glyph = *strokes[0].first->paint.color();
            ASSERT_TRUE(glyph);
            EXPECT_GE(design::Color::contrast(*glyph, tile.strong), ProviderMark::minimumContrast);
            EXPECT_GE(design::Color::contrast(*glyph, tile.weak), ProviderMark::minimumContrast);
        }
    }
    EXPECT_GE(withLogo, 40);
}

} // namespace
} // namespace tarnwick::dashboard
