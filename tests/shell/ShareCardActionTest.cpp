// The share action against real folders in a temporary HOME; a full disk is a file-size limit the
// kernel enforces on this process while the card is written.
#include "shell/ShareCardAction.h"

#include "analytics/TarnwickFormat.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeDownloadsFolder.h"
#include "fakes/TempHome.h"
#include "platform/dispatch/ManualExecutor.h"

#include <QImage>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

platform::Date noonOf(const char* day)
{
    return analytics::TarnwickFormat::dayDate(day)->adding(12 * 3600);
}

// Noise, so its PNG is far larger than the file-size limit below.
QImage card()
{
    QImage image(1400, 732, QImage::Format_ARGB32);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    return image;
}

// Writes beyond `bytes` fail for this process as they do on a full disk, until the object goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limited{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

class ShareCardActionTest : public ::testing::Test
{
protected:
    // Shares `image` into `folder` and returns what the view is told.
    platform::Result<fs::path> share(std::optional<fs::path> folder, QImage image = card())
    {
        downloads->folder = std::move(folder);
        std::optional<platform::Result<fs::path>> told;
        action.share(std::move(image),
                     {.saved = [&told](platform::Result<fs::path> result) { told = std::move(result); },
                      .notShown = [this](const platform::Error& error) { notShown.push_back(error.message); }});
        EXPECT_TRUE(main.runUntil([&] { return told.has_value(); }, 60s));
        return told.value_or(platform::Error{"test", 0, "not told"});
    }
    std::vector<std::string> filesIn(const fs::path& folder)
    {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    testing::TempHome home;
    testing::FakeClock clock{noonOf("2026-08-11")};
    platform::ManualExecutor main;
    std::shared_ptr<testing::FakeDownloadsFolder> downloads =
        std::make_shared<testing::FakeDownloadsFolder>(std::nullopt);
    std::shared_ptr<testing::FakeClipboard> clipboard = std::make_shared<testing::FakeClipboard>();
    std::shared_ptr<testing::FakeDesktop> desktop = std::make_shared<testing::FakeDesktop>();
    ShareCardAction action{downloads, clipboard, desktop, main, clock};
    std::vector<std::string> notShown; // what the view was told of the file manager
};

TEST_F(ShareCardActionTest, savesCopiesAndShowsOneFilePerDay)
{
    const fs::path folder = home.path() / "Downloads";
    fs::create_directories(folder);
    const auto saved = share(folder);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(*saved, folder / "Tarnwick-week-2026-08-11.png");
    EXPECT_EQ(QImage(QString::fromStdString(saved->string())).size(), QSize(1400, 732));
    ASSERT_EQ(clipboard->images.size(), 1u);
    EXPECT_EQ(clipboard->images[0], home.read("Downloads/Tarnwick-week-2026-08-11.png"));
    EXPECT_EQ(clipboard->scales, (std::vector<double>{2}));
    EXPECT_EQ(desktop->revealedFiles, (std::vector<fs::path>{*saved}));

    clock.advance(3600);
    QImage other(1400, 732, QImage::Format_ARGB32);
    other.fill(Qt::black);
    ASSERT_TRUE(share(folder, other).ok());
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"Tarnwick-week-2026-08-11.png"})) << "replaced";
    EXPECT_EQ(home.read("Downloads/Tarnwick-week-2026-08-11.png"), clipboard->images.back());

    clock.advance(24 * 3600);
    ASSERT_TRUE(share(folder).ok());
    EXPECT_EQ(filesIn(folder),
              (std::vector<std::string>{"Tarnwick-week-2026-08-11.png", "Tarnwick-week-2026-08-12.png"}));
}

// A saved card that no file manager showed is still saved and copied; the view is told why it was
// not shown once the desktop knows.
TEST_F(ShareCardActionTest, aCardNoFileManagerShowedIsSavedAndSaysSo)
{
    const fs::path folder = home.path() / "Downloads";
    desktop->failure = platform::Error{"desktop", 2, "no file manager is set up to show it on this computer"};
    const auto saved = share(folder);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(clipboard->images.size(), 1u);
    EXPECT_EQ(desktop->revealedFiles, (std::vector<fs::path>{*saved}));
    EXPECT_TRUE(notShown.empty());
    desktop->answer();
    EXPECT_EQ(notShown, std::vector<std::string>{"no file manager is set up to show it on this computer"});
}

TEST_F(ShareCardActionTest, aMissingDownloadsFolderIsMade)
{
    const fs::path folder = home.path() / "Missing" / "Downloads";
    const auto saved = share(folder);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"Tarnwick-week-2026-08-11.png"}));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::others_write, fs::perms::none);
}

TEST_F(ShareCardActionTest, aCardThatCannotBeSavedIsReportedAndLeavesNoFile)
{
    const fs::path readOnly = home.path() / "ReadOnly";
    const fs::path full = home.path() / "Full";
    fs::create_directories(readOnly);
    fs::create_directories(full);
    ::chmod(readOnly.c_str(), 0555);
    const bool modesHold = ::access(readOnly.c_str(), W_OK) != 0; // root writes anyway
    home.write("NotAFolder", "x");

    struct Case
    {
        const char* name;
        std::optional<fs::path> folder;
        std::string told; // the beginning of what the view is told
        bool fullDisk = false;
    };
    std::vector<Case> cases = {
        {"no Downloads folder named", std::nullopt, "This computer names no Downloads folder"},
        {"a file in the way", home.path() / "NotAFolder",
         "Could not make the folder " + (home.path() / "NotAFolder").string()},
        {"a full disk", full,
         "Could not write " + (full / "Tarnwick-week-2026-08-11.png").string() + ": File too large", true},
        {"a null image", full, "The card could not be drawn"},
    };
    if (modesHold)
        cases.push_back({"read-only", readOnly,
                         "Could not create a temporary file for " +
                             (readOnly / "Tarnwick-week-2026-08-11.png").string() + ": Permission denied"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FileSizeLimit> limit;
        if (c.fullDisk)
            limit.emplace(4096);
        const auto saved = share(c.folder, std::string(c.name) == "a null image" ? QImage() : card());
        limit.reset();
        ASSERT_FALSE(saved.ok());
        EXPECT_TRUE(saved.error().message.starts_with(c.told)) << saved.error().message;
    }
    EXPECT_TRUE(filesIn(full).empty()) << "no partial file";
    EXPECT_EQ(home.read("NotAFolder"), "x");
    if (modesHold)
        EXPECT_TRUE(filesIn(readOnly).empty());
    EXPECT_TRUE(clipboard->images.empty());
    EXPECT_TRUE(desktop->revealedFiles.empty());
    ::chmod(readOnly.c_str(), 0755);
}

} // namespace
} // namespace tarnwick::app
