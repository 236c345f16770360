#include "analytics/TarnwickFormat.h"
#include "dashboard/overview/ShareCardRenderer.h"
#include "dashboard/overview/ShareCardView.h"
#include "design/TarnwickPalette.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeDownloadsFolder.h"
#include "fakes/TempHome.h"
#include "ui/RenderToImage.h"
#include "ui/TestApplication.h"
#include "ui/Views.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::dashboard {
namespace {

namespace fs = std::filesystem;
using Week = analytics::DashboardCalculator::WeekSummary;

platform::Date noonOf(const char* day)
{
    return analytics::TarnwickFormat::dayDate(day)->adding(12 * 3600);
}

class ShareCardTest : public ::testing::Test
{
protected:
    ShareCardTest() { ui::testApplication(); }

    ShareTargets targets(std::optional<fs::path> folder)
    {
        downloads = std::make_shared<tarnwick::testing::FakeDownloadsFolder>(std::move(folder));
        return {downloads, clipboard, desktop};
    }
    std::vector<fs::path> filesIn(const fs::path& folder)
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }

    tarnwick::testing::TempHome home;
    std::shared_ptr<tarnwick::testing::FakeDownloadsFolder> downloads;
    std::shared_ptr<tarnwick::testing::FakeClipboard> clipboard = std::make_shared<tarnwick::testing::FakeClipboard>();
    std::shared_ptr<tarnwick::testing::FakeDesktop> desktop = std::make_shared<tarnwick::testing::FakeDesktop>();
    analytics::DashboardSnapshot snapshot;
    Week week{412.5, 38.4, "Tue"};
};

TEST_F(ShareCardTest, savesTheDarkCardCopiesItAndShowsTheFile)
{
    const fs::path folder = home.path() / "Downloads";
    fs::create_directories(folder);
    const auto file = ShareCardRenderer::render(week, snapshot, targets(folder), noonOf("2026-08-11"));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, folder / "Tarnwick-week-2026-08-11.png");

    QImage image(QString::fromStdString(file->string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1400, 732));
    const QColor corner = image.pixelColor(1, 1);
    EXPECT_NEAR(corner.red(), 13, 1);
    EXPECT_NEAR(corner.green(), 13, 1);
    EXPECT_NEAR(corner.blue(), 14, 1);
    const QColor glow = image.pixelColor(1190, 73); // the violet glow at the top right
    EXPECT_GT(glow.blue(), corner.blue() + 8);
    EXPECT_GT(glow.red(), corner.red() + 4);

    ASSERT_EQ(clipboard->images.size(), 1u);
    EXPECT_EQ(clipboard->scales, (std::vector<double>{2}));
    QImage copied;
    ASSERT_TRUE(copied.loadFromData(reinterpret_cast<const uchar*>(clipboard->images[0].data()),
                                    static_cast<int>(clipboard->images[0].size()), "PNG"));
    EXPECT_EQ(copied.size(), QSize(1400, 732));
    EXPECT_EQ(desktop->revealedFiles, (std::vector<fs::path>{*file}));
    EXPECT_EQ(filesIn(folder), (std::vector<fs::path>{"Tarnwick-week-2026-08-11.png"}));
}

TEST_F(ShareCardTest, oneFilePerDayReplacedOnTheSameDay)
{
    const fs::path folder = home.path() / "Downloads";
    fs::create_directories(folder);
    ASSERT_TRUE(ShareCardRenderer::render(week, snapshot, targets(folder), noonOf("2026-08-11")));
    Week later = week;
    later.apiEquivalent = 9999;
    const auto again = ShareCardRenderer::render(later, snapshot, targets(folder), noonOf("2026-08-11").adding(3600));
    ASSERT_TRUE(again);
    EXPECT_EQ(filesIn(folder), (std::vector<fs::path>{"Tarnwick-week-2026-08-11.png"}));
    EXPECT_EQ(home.read("Downloads/Tarnwick-week-2026-08-11.png"), clipboard->images.back());

    ASSERT_TRUE(ShareCardRenderer::render(week, snapshot, targets(folder), noonOf("2026-08-12")));
    EXPECT_EQ(filesIn(folder), (std::vector<fs::path>{"Tarnwick-week-2026-08-11.png", "Tarnwick-week-2026-08-12.png"}));
}

TEST_F(ShareCardTest, aFolderThatCannotTakeTheFileLeavesEverythingAlone)
{
    const fs::path readOnly = home.path() / "ReadOnly";
    fs::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    const bool readOnlyHolds = ::access(readOnly.c_str(), W_OK) != 0; // root writes anyway
    home.write("NotAFolder", "x");

    struct Case
    {
        const char* name;
        std::optional<fs::path> folder;
    };
    std::vector<Case> cases = {
        {"no Downloads folder named", std::nullopt},
        {"missing", home.path() / "Missing"},
        {"a file", home.path() / "NotAFolder"},
    };
    if (readOnlyHolds)
        cases.push_back({"read-only", readOnly});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ShareCardRenderer::render(week, snapshot, targets(c.folder), noonOf("2026-08-11")));
        EXPECT_EQ(downloads->asked, 1);
    }
    EXPECT_FALSE(fs::exists(home.path() / "Missing"));
    EXPECT_EQ(home.read("NotAFolder"), "x");
    if (readOnlyHolds)
        EXPECT_TRUE(fs::is_empty(readOnly));
    EXPECT_TRUE(clipboard->images.empty());
    EXPECT_TRUE(desktop->revealedFiles.empty());
    ::chmod(readOnly.c_str(), 0755);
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
