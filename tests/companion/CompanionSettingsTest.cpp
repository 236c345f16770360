// The companion switch and the port over a real settings file whose folder cannot be written (a
// full or read-only disk), with the publisher listening on loopback.
#include "companion/CompanionSettings.h"

#include "companion/CompanionPublisher.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeServiceAdvertiser.h"
#include "fakes/TempHome.h"
#include "platform/defaults/JsonFileUserDefaults.h"
#include "platform/dispatch/ManualExecutor.h"
#include "platform/files/FileDescriptor.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace tarnwick::companion {
namespace {

bool connects(std::int64_t port)
{
    platform::FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

class CompanionSettingsTest : public ::testing::Test
{
protected:
    CompanionSettingsTest()
    {
        secrets.seed(std::string(CompanionPairingCode::service), "ana", "012345");
        CompanionPublisher::Options options;
        options.endpoint = {0, true};
        options.log = [](std::string_view) {};
        options.hostName = [] { return std::optional<std::string>("Test Host"); };
        publisher =
            std::make_unique<CompanionPublisher>([]() -> std::optional<CompanionSnapshot> { return std::nullopt; },
                                                 main, settings, advertiser, clock, options);
    }

    testing::TempHome home;
    const std::filesystem::path file = home.paths().defaultsFile();
    platform::JsonFileUserDefaults defaults{file};
    testing::FakeSecrets secrets;
    CompanionPairingCode code{secrets, defaults, "ana"};
    platform::ManualExecutor main;
    testing::FakeServiceAdvertiser advertiser;
    CompanionSettings settings{defaults, code, main, &advertiser};
    testing::FakeClock clock;
    std::unique_ptr<CompanionPublisher> publisher;
};

// Turning companion sync off stops serving the network even when the choice cannot be saved, and
// the card says it was not saved; turning it on again cannot be saved either and changes nothing.
TEST_F(CompanionSettingsTest, offOnAReadOnlyFolderStopsServingForTheRunAndSaysItWasNotSaved)
{
    ASSERT_TRUE(defaults.set("unrelated", true).ok());
    publisher->applyEnabledState();
    const testing::ReadOnlyFolder readOnly(file.parent_path());
    if (!readOnly.holds())
        GTEST_SKIP() << "this file system cannot keep root from writing";

    // A listener started now: its port is known to the card though the disk refuses it.
    publisher->stop();
    publisher->applyEnabledState();
    const auto port = settings.port();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(connects(port));

    settings.setEnabled(false);
    ASSERT_TRUE(settings.saveProblem().has_value());
    EXPECT_TRUE(settings.saveProblem()->starts_with("Could not save the setting: ")) << *settings.saveProblem();
    EXPECT_FALSE(settings.isEnabled());
    publisher->applyEnabledState();
    EXPECT_FALSE(connects(port));
    EXPECT_EQ(advertiser.current(), std::nullopt);
    EXPECT_EQ(settings.port(), 0);
    EXPECT_EQ(platform::JsonFileUserDefaults(file).boolean(CompanionPublisher::enabledKey), std::nullopt)
        << "nothing was written";

    settings.setEnabled(true);
    EXPECT_FALSE(settings.isEnabled()) << "the value kept is the one in effect";
    EXPECT_TRUE(settings.saveProblem().has_value());
}

TEST_F(CompanionSettingsTest, aSavedSwitchClearsTheProblem)
{
    std::filesystem::create_directories(file.parent_path().parent_path());
    ASSERT_FALSE(std::filesystem::exists(file.parent_path()));
    {
        // The settings folder cannot be made.
        const testing::ReadOnlyFolder readOnly(file.parent_path().parent_path());
        if (!readOnly.holds())
            GTEST_SKIP() << "this file system cannot keep root from writing";
        settings.setEnabled(false);
        EXPECT_TRUE(settings.saveProblem().has_value());
    }
    settings.setEnabled(false);
    EXPECT_EQ(settings.saveProblem(), std::nullopt);
    EXPECT_EQ(platform::JsonFileUserDefaults(file).boolean(CompanionPublisher::enabledKey), false);
    settings.setEnabled(true);
    EXPECT_TRUE(settings.isEnabled());
}

} // namespace
} // namespace tarnwick::companion
