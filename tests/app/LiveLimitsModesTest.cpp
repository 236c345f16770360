#include "app/LiveLimitsModes.h"
#include "fakes/ProcessRun.h"
#include "fakes/TempHome.h"

#include <gtest/gtest.h>

#include <simdjson.h>

namespace tarnwick::app {
namespace {

using limits::ProviderIdentity;
using limits::ProviderSnapshot;
using limits::UsageWindow;
using platform::Date;

std::string compact(const platform::json::JsonValue& value)
{
    return platform::json::serialize(value, {.sortKeys = true}).value();
}

TEST(SnapshotSummary, absentValuesAreNullAndRemainingIsClamped)
{
    ProviderSnapshot snapshot = ProviderSnapshot::placeholder(ProviderIdentity::codex(), "Waiting for Codex");
    snapshot.windows = {UsageWindow{"5h", 120, std::nullopt}, UsageWindow{"Weekly", -5, Date::fromSince1970(1.5)}};
    EXPECT_EQ(compact(snapshotSummary(snapshot)),
              R"({"isLive":false,"plan":"Detecting…","provider":"codex","remainingPercent":null,)"
              R"("status":"Waiting for Codex","usedPercent":null,"windows":[)"
              R"({"remainingPercent":0,"resetsAt":null,"title":"5h","usedPercent":120},)"
              R"({"remainingPercent":100,"resetsAt":1.5,"title":"Weekly","usedPercent":-5}]})");

    snapshot.generalUsedPercent = 30;
    snapshot.statusMessage.reset();
    snapshot.windows.clear();
    EXPECT_EQ(compact(snapshotSummary(snapshot)),
              R"({"isLive":false,"plan":"Detecting…","provider":"codex","remainingPercent":70,)"
              R"("status":null,"usedPercent":30,"windows":[]})");
}

class LiveLimitsModes : public ::testing::Test
{
protected:
    testing::ProcessRun run(const std::vector<std::string>& flags)
    {
        std::vector<std::string> arguments{TARNWICK_EXECUTABLE};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        // A fresh machine: no codex on PATH, no session bus, no sign-ins.
        return testing::runProcess(arguments, {"HOME=" + home.path().string(), "PATH=/nonexistent",
                                               "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent", "TZ=UTC"});
    }
    testing::TempHome home;
};

TEST_F(LiveLimitsModes, selfTestPassesAndWinsOverLaterFlags)
{
    const auto result = run({"--verify-report", "--self-test"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "{\n  \"issues\": [],\n  \"passed\": true\n}\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(LiveLimitsModes, checkLiveLimitsReportsBothFailures)
{
    const auto result = run({"--render-previews", "out", "--check-live-limits"});
    EXPECT_EQ(result.status, 1);
    simdjson::dom::parser parser;
    const auto document = parser.parse(result.out).get_object();
    ASSERT_FALSE(document.error()) << result.out;
    EXPECT_EQ(std::string_view(document["codex"]["error"].get_string().value()), "Codex is not installed");
    EXPECT_EQ(std::string_view(document["claude"]["error"].get_string().value()), "Sign in to Claude Code");
    EXPECT_FALSE(document["passed"].get_bool().value());
    EXPECT_FALSE(std::filesystem::exists(home.path() / "out"));
}

} // namespace
} // namespace tarnwick::app
