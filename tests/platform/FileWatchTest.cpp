#include "platform/files/InotifyFileWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace tarnwick::platform {
namespace {

namespace fs = std::filesystem;

class Folder
{
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "tarnwick-watch-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

void append(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::app) << text;
}

// A file known to be missing is watched, not read again: each step says whether it may have
// changed. The kernel queues the events as the calls return, so nothing here waits.
TEST(InotifyFileWatch, saysOnlyWhenTheFileOrTheWayToItChanged)
{
    Folder root;
    const auto config = root.path / "config";
    const auto folder = config / "Claude";
    const auto file = folder / "plan-usage-history.json";
    fs::create_directories(config);
    InotifyFileWatch watch(file);

    struct Step
    {
        const char* name;
        std::function<void()> act;
        bool changed;
    } steps[] = {
        {"first call: never read", [] {}, true},
        {"missing, nothing happened", [] {}, false},
        {"another folder beside the way", [&] { fs::create_directory(config / "other"); }, false},
        {"a file in that other folder", [&] { append(config / "other" / "plan-usage-history.json", "x"); }, false},
        {"the file's folder appears", [&] { fs::create_directory(folder); }, true},
        {"the folder, still without the file", [] {}, false},
        {"another file in the folder", [&] { append(folder / "settings.json", "{}"); }, false},
        {"the file appears", [&] { append(file, "{\"samples\": []}"); }, true},
        {"unchanged", [] {}, false},
        {"written again", [&] { append(file, " "); }, true},
        {"replaced by a rename", [&] {
             append(folder / "new.json", "{}");
             fs::rename(folder / "new.json", file);
         }, true},
        {"removed", [&] { fs::remove(file); }, true},
        {"missing again", [] {}, false},
        {"the folder goes", [&] { fs::remove_all(folder); }, true},
        {"both come back at once", [&] {
             fs::create_directory(folder);
             append(file, "{}");
         }, true},
        {"and are watched as before", [&] { append(file, " "); }, true},
        {"quiet", [] {}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(watch.takeChange(), step.changed);
    }
}

// A file where a folder should be ends the way like a missing folder: its own folder is watched.
TEST(InotifyFileWatch, aFileInTheWayIsWatchedLikeAMissingFolder)
{
    Folder root;
    append(root.path / "plain", "not a folder");
    InotifyFileWatch watch(root.path / "plain" / "below" / "file.json");
    EXPECT_TRUE(watch.takeChange());
    EXPECT_FALSE(watch.takeChange());
    append(root.path / "plain", " still not");
    EXPECT_TRUE(watch.takeChange());
    fs::remove(root.path / "plain");
    EXPECT_TRUE(watch.takeChange());
    EXPECT_FALSE(watch.takeChange());
}

} // namespace
} // namespace tarnwick::platform
