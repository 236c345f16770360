#include "app/InstallationPolicy.h"
#include "fakes/TempHome.h"

#include <gtest/gtest.h>

namespace tarnwick::app {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;

TEST(InstallationPolicy, identifierAndResolvedPathMustBothMatch)
{
    TempHome home;
    const auto prefix = home.path() / "prefix";
    const auto production = prefix / "bin" / "tarnwick";
    home.write("prefix/bin/tarnwick", "");
    home.write("build/tarnwick", "");
    home.write("elsewhere/bin/tarnwick", "");
    fs::create_directories(home.path() / "links");
    fs::create_symlink(production, home.path() / "links" / "tarnwick");
    // A production prefix that is itself a link to another folder.
    fs::create_directory_symlink(home.path() / "elsewhere", home.path() / "linked-prefix");

    struct Case
    {
        const char* name;
        std::optional<std::string_view> identifier;
        fs::path executable;
        fs::path productionPath;
        bool expected;
    } cases[] = {
        {"installed copy", "com.quillmoor.tarnwick", production, production, true},
        {"unnormalised path", "com.quillmoor.tarnwick", prefix / "bin" / ".." / "bin" / "tarnwick", production, true},
        {"started through a link", "com.quillmoor.tarnwick", home.path() / "links" / "tarnwick", production, true},
        {"build folder", "com.quillmoor.tarnwick", home.path() / "build" / "tarnwick", production, false},
        {"other identifier", "com.example.other", production, production, false},
        {"no identifier", std::nullopt, production, production, false},
        {"missing executable", "com.quillmoor.tarnwick", prefix / "bin" / "gone", prefix / "bin" / "gone", false},
        {"production path is a link", "com.quillmoor.tarnwick", home.path() / "linked-prefix" / "bin" / "tarnwick",
         home.path() / "linked-prefix" / "bin" / "tarnwick", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InstallationPolicy::isProduction(c.identifier, c.executable, c.productionPath), c.expected);
    }
}

TEST(InstallationPolicy, aTestBinaryIsNotTheProductionCopy)
{
    EXPECT_FALSE(InstallationPolicy::isProductionBundle());
    EXPECT_EQ(InstallationPolicy::productionExecutablePath().filename(), "tarnwick");
}

} // namespace
} // namespace tarnwick::app
