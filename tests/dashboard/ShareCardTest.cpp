#include "analytics/TarnwickFormat.h"
#include "dashboard/overview/ShareCardRenderer.h"
#include "dashboard/overview/ShareCardView.h"
#include "design/TarnwickPalette.h"
#include "ui/RenderToImage.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"

#include <QImage>
#include <gtest/gtest.h>

namespace tarnwick::dashboard {
namespace {

TEST(ShareCardRenderer, drawsTheDarkCardAtTwiceItsSize)
{
    ui::testApplication();
    const QImage image = ShareCardRenderer::render({412.5, 38.4, "Tue"}, analytics::DashboardSnapshot{});
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1400, 732));
    const QColor corner = image.pixelColor(1, 1);
    EXPECT_NEAR(corner.red(), 13, 1);
    EXPECT_NEAR(corner.green(), 13, 1);
    EXPECT_NEAR(corner.blue(), 14, 1);
    const QColor glow = image.pixelColor(1190, 73); // the violet glow at the top right
    EXPECT_GT(glow.blue(), corner.blue() + 8);
    EXPECT_GT(glow.red(), corner.red() + 4);

    EXPECT_EQ(ShareCardRenderer::fileName(analytics::TarnwickFormat::dayDate("2026-08-11")->adding(12 * 3600)),
              "Tarnwick-week-2026-08-11.png");
}

TEST(ShareCardView, linesShowOnlyWhenTheyApply)
{
    EXPECT_EQ(ShareCardView::planLine({100, 38.4, std::nullopt}), "for about $38 of subscription");
    EXPECT_EQ(ShareCardView::planLine({100, 0, std::nullopt}), std::nullopt);

    struct Case
    {
        double worth;
        double plan;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {346, 100, "Lifetime: plans paid for themselves 3.5\u00D7"},
        {100, 100, "Lifetime: plans paid for themselves 1.0\u00D7"},
        {99, 100, std::nullopt},
        {346, 0, std::nullopt},
        {0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.worth << " / " << c.plan);
        EXPECT_EQ(ShareCardView::lifetimeLine(c.worth, c.plan), c.line);
    }
}

TEST(ShareCardView, drawsTheSameDarkCardUnderTheLightScheme)
{
    ui::testApplication();
    const auto view = ui::component(ShareCardView{{412, 0, std::nullopt}, 346, 100});
    const auto dark = ui::renderToDisplayList(view.colorScheme(design::ColorScheme::dark));
    const auto light = ui::renderToDisplayList(view.colorScheme(design::ColorScheme::light));
    EXPECT_EQ(light.size, QSizeF(700, 366));
    const auto texts = [](const ui::RenderedList& list) {
        std::vector<std::pair<std::string, ui::Paint>> result;
        for (const auto& t : list.list.texts())
            result.emplace_back(t.text, t.paint);
        return result;
    };
    EXPECT_EQ(texts(light), texts(dark));
    const auto headline = light.list.text("$412 of work");
    ASSERT_TRUE(headline);
    EXPECT_EQ(headline->paint, ui::Paint(design::TarnwickPalette::dark().valueViolet));
    EXPECT_FALSE(light.list.text("for about $0 of subscription"));
    EXPECT_TRUE(light.list.text("Lifetime: plans paid for themselves 3.5\u00D7"));
    // The headline sits between the title and the footer.
    EXPECT_LT(light.list.text("MY WEEK WITH AI")->frame.bottom(), headline->frame.top());
    EXPECT_LT(headline->frame.bottom(), light.list.text("tarnwick.app")->frame.top());
}

} // namespace
} // namespace tarnwick::dashboard
