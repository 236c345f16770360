// The install step makes the program a desktop application: its menu entry starts the installed
// executable, written in the same form as the autostart entry, and its icon is in the theme.
#include "platform/login/XdgAutostartLoginItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarnwick::app {
namespace {

#ifdef TARNWICK_PRODUCTION_COPY
constexpr const char* productionCopy = TARNWICK_PRODUCTION_COPY;
#else
constexpr const char* productionCopy = nullptr;
#endif

std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(InstalledDesktopEntry, menuEntryAndIconAreInstalled)
{
    if (!productionCopy)
        GTEST_SKIP() << "no production copy installed inside the build folder";
    const std::filesystem::path executable = productionCopy;
    const auto share = executable.parent_path().parent_path() / "share";
    const platform::XdgAutostartLoginItem item("/unused", executable);
    EXPECT_EQ(contents(share / "applications/com.quillmoor.tarnwick.desktop"), item.entryText());
    EXPECT_TRUE(contents(share / "icons/hicolor/scalable/apps/com.quillmoor.tarnwick.svg").starts_with("<svg"));
}

} // namespace
} // namespace tarnwick::app
