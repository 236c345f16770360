#include "fakes/TempHome.h"
#include "platform/host/LocalizedHostName.h"

#include <gtest/gtest.h>

namespace tarnwick::platform {
namespace {

TEST(LocalizedHostName, prefersThePrettyNameThenTheStaticNameThenTheKernelName)
{
    const struct
    {
        const char* name;
        const char* machineInfo; // nullptr: no file
        const char* hostname;
        const char* kernel;
        std::optional<std::string> expected;
    } cases[] = {
        {"pretty name in double quotes", "CHASSIS=laptop\nPRETTY_HOSTNAME=\"Ana\u2019s \\\"Blue\\\" Laptop\"\n",
         "ana-laptop\n", "kernel", "Ana\u2019s \"Blue\" Laptop"},
        {"single quotes and escapes", "PRETTY_HOSTNAME='Lab $1'\n", nullptr, "kernel", "Lab $1"},
        {"unquoted with an escaped space", "PRETTY_HOSTNAME=Work\\ Box   \n", nullptr, "kernel", "Work Box"},
        {"the last assignment counts", "PRETTY_HOSTNAME=First\nPRETTY_HOSTNAME=Second\n", nullptr, "k", "Second"},
        {"empty pretty name", "PRETTY_HOSTNAME=\n", "# comment\n\n  ana-laptop  \n", "kernel", "ana-laptop"},
        {"no machine-info", nullptr, "ana-laptop", "kernel", "ana-laptop"},
        {"nothing but the kernel", nullptr, nullptr, "kernel-name", "kernel-name"},
        {"localhost everywhere", "PRETTY_HOSTNAME=localhost\n", "localhost\n", "localhost", std::nullopt},
        {"kernel without a name", nullptr, nullptr, "(none)", std::nullopt},
        {"not UTF-8", "PRETTY_HOSTNAME=\"Bad \xff\"\n", nullptr, "", std::nullopt},
        {"control characters", "PRETTY_HOSTNAME=\"Tab\there\"\n", "static\n", "", "static"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TempHome root;
        std::filesystem::create_directories(root.path() / "etc");
        if (c.machineInfo)
            root.write("etc/machine-info", c.machineInfo);
        if (c.hostname)
            root.write("etc/hostname", c.hostname);
        EXPECT_EQ(localizedHostName(root.path() / "etc", c.kernel), c.expected);
    }
}

TEST(LocalizedHostName, aFolderInPlaceOfAFileIsSkipped)
{
    const testing::TempHome root;
    std::filesystem::create_directories(root.path() / "etc" / "machine-info");
    root.write("etc/hostname", "ana-laptop\n");
    EXPECT_EQ(localizedHostName(root.path() / "etc", "kernel"), "ana-laptop");
}

} // namespace
} // namespace tarnwick::platform
