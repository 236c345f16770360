#include "companion/CompanionSnapshotJson.h"
#include "companion/InternetDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarnwick::companion {
namespace {

using platform::Date;

Date at(double since1970)
{
    return Date::fromSince1970(since1970);
}

CompanionSnapshot fullSnapshot()
{
    CompanionSnapshot snapshot;
    snapshot.generatedAt = at(1700000000.75);
    snapshot.deviceName = "Ana\u2019s ThinkPad";
    snapshot.headline = "Getting close on Claude";
    snapshot.bindingProviderID = "claude";
    snapshot.bindingPercent = 12.5;
    snapshot.bindingCaption = "Claude \u00b7 lowest right now";
    snapshot.providers = {
        CompanionProvider{"codex", "Codex", "Plus", "10A37F", 64.0, "this week", true, false, at(1699999940),
                          {
                              CompanionWindow{"5h session", 80, at(1700003600), false},
                              CompanionWindow{"Weekly / all models", 64.25, std::nullopt, true},
                          }},
        CompanionProvider{"claude", "Claude", "Max 5\u00d7", "D97757", 12.5, "this session", false, true,
                          at(1699990000), {}},
    };
    snapshot.week = CompanionWeek{123.45, 46.02739726027397, "Tue", {0, 12.5, 0.1, 100, 3, 0, 7.25}};
    snapshot.deals = {CompanionDeal{"Double limits", "Claude 2\u00d7 usage through Sunday", at(1699900000)}};
    return snapshot;
}

TEST(CompanionSnapshotJson, writesTheDocumentByteForByte)
{
    const auto encoded = encodeCompanionSnapshot(fullSnapshot());
    ASSERT_TRUE(encoded.ok()) << encoded.error().message;
    EXPECT_EQ(*encoded,
              R"({"bindingCaption":"Claude · lowest right now","bindingPercent":12.5,"bindingProviderID":"claude",)"
              R"("deals":[{"detail":"Claude 2× usage through Sunday","detectedAt":"2023-11-13T18:26:40Z",)"
              R"("title":"Double limits"}],"deviceName":"Ana’s ThinkPad","generatedAt":"2023-11-14T22:13:20Z",)"
              R"("headline":"Getting close on Claude","providers":[{"colorHex":"10A37F","id":"codex","isLive":true,)"
              R"("isStale":false,"name":"Codex","plan":"Plus","remainingPercent":64,"scopeLabel":"this week",)"
              R"("updatedAt":"2023-11-14T22:12:20Z","windows":[{"isLimiter":false,"remainingPercent":80,)"
              R"("resetsAt":"2023-11-14T23:13:20Z","title":"5h session"},{"isLimiter":true,)"
              R"("remainingPercent":64.25,"title":"Weekly \/ all models"}]},{"colorHex":"D97757","id":"claude",)"
              R"("isLive":false,"isStale":true,"name":"Claude","plan":"Max 5×","remainingPercent":12.5,)"
              R"("scopeLabel":"this session","updatedAt":"2023-11-14T19:26:40Z","windows":[]}],"version":1,)"
              R"("week":{"busiestDay":"Tue","dailyBars":[0,12.5,0.1,100,3,0,7.25],"planUSD":46.02739726027397,)"
              R"("workUSD":123.45}})");
}

TEST(CompanionSnapshotJson, leavesOutWhatIsAbsentAndWritesNoNull)
{
    CompanionSnapshot snapshot;
    snapshot.generatedAt = at(0);
    snapshot.deviceName = "Mac";
    snapshot.headline = "Waiting for a first reading";
    const auto encoded = encodeCompanionSnapshot(snapshot);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(*encoded, R"({"deals":[],"deviceName":"Mac","generatedAt":"1970-01-01T00:00:00Z",)"
                        R"("headline":"Waiting for a first reading","providers":[],"version":1})");

    // A week without usage has no busiest day but keeps its bars.
    snapshot.week = CompanionWeek{0, 0, std::nullopt, std::vector<double>(7, 0.0)};
    const auto withWeek = encodeCompanionSnapshot(snapshot);
    ASSERT_TRUE(withWeek.ok());
    EXPECT_TRUE(withWeek->ends_with(R"("week":{"dailyBars":[0,0,0,0,0,0,0],"planUSD":0,"workUSD":0}})"));
}

TEST(CompanionSnapshotJson, refusesWhatCannotBeWritten)
{
    const struct
    {
        const char* name;
        void (*spoil)(CompanionSnapshot&);
    } cases[] = {
        {"infinite binding percent", [](CompanionSnapshot& s) { s.bindingPercent = INFINITY; }},
        {"NaN daily bar", [](CompanionSnapshot& s) { s.week->dailyBars[3] = std::nan(""); }},
        {"NaN window", [](CompanionSnapshot& s) { s.providers[0].windows[0].remainingPercent = NAN; }},
        {"date past year 9999", [](CompanionSnapshot& s) { s.deals[0].detectedAt = at(253402300800.0); }},
        {"date that is not finite", [](CompanionSnapshot& s) { s.generatedAt = Date::fromSinceReference(NAN); }},
        {"text that is not UTF-8", [](CompanionSnapshot& s) { s.providers[1].plan = "Max \xff"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto snapshot = fullSnapshot();
        c.spoil(snapshot);
        const auto encoded = encodeCompanionSnapshot(snapshot);
        ASSERT_FALSE(encoded.ok());
        EXPECT_EQ(encoded.error().domain, "json");
    }
}

TEST(CompanionSnapshotJson, datesKeepTheSecondTheyFallIn)
{
    const struct
    {
        double since1970;
        const char* text;
    } cases[] = {
        {1700000000.999, "2023-11-14T22:13:20Z"},
        {-0.5, "1969-12-31T23:59:59Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {-62135596800, "0001-01-01T00:00:00Z"},
        {253402300799.5, "9999-12-31T23:59:59Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatInternetDateTime(at(c.since1970)), c.text);
        EXPECT_EQ(parseInternetDateTime(c.text), at(std::floor(c.since1970)));
    }
    for (const char* bad : {"2023-02-29T00:00:00Z", "2023-11-14T24:00:00Z", "2023-11-14T22:13:20.5Z",
                            "2023-11-14T22:13:20+00:00", "2023-11-14 22:13:20Z", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseInternetDateTime(bad), std::nullopt);
    }
}

TEST(CompanionSnapshotJson, readsBackWhatItWrites)
{
    auto snapshot = fullSnapshot();
    snapshot.generatedAt = at(1700000000); // whole seconds survive the trip
    const auto encoded = encodeCompanionSnapshot(snapshot);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(decodeCompanionSnapshot(*encoded), snapshot);

    // Optionals may be missing or null; unknown members are ignored.
    const auto sparse = decodeCompanionSnapshot(
        R"({"bindingPercent":null,"deals":[],"deviceName":"Mac","generatedAt":"2023-11-14T22:13:20Z",)"
        R"("headline":"h","providers":[],"version":1,"week":null,"extra":[1]})");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->bindingPercent, std::nullopt);
    EXPECT_EQ(sparse->week, std::nullopt);
}

TEST(CompanionSnapshotJson, aMissingRequiredMemberFailsTheWholeDocument)
{
    const auto encoded = encodeCompanionSnapshot(fullSnapshot());
    ASSERT_TRUE(encoded.ok());
    for (const char* member : {R"("headline":"Getting close on Claude",)", R"("isLimiter":false,)",
                               R"("planUSD":46.02739726027397,)", R"("detectedAt":"2023-11-13T18:26:40Z",)"}) {
        SCOPED_TRACE(member);
        std::string json = *encoded;
        const auto at = json.find(member);
        ASSERT_NE(at, std::string::npos);
        json.erase(at, std::string_view(member).size());
        EXPECT_EQ(decodeCompanionSnapshot(json), std::nullopt);
    }
}

} // namespace
} // namespace tarnwick::companion
