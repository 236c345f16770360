#include "dashboard/settings/ProviderTile.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/settings/ProviderGridLayout.h"
#include "limits/ProviderCatalog.h"

#include <gtest/gtest.h>

namespace tarnwick::dashboard {
namespace {

using limits::ProviderDescriptor;
using limits::ProviderSnapshot;
using limits::UsageWindow;

ProviderDescriptor catalogEntry(const std::string& id)
{
    return *limits::ProviderCatalog::descriptor(id);
}

ProviderSnapshot reading(limits::ProviderIdentity provider, std::optional<double> remaining,
                         std::vector<UsageWindow> windows = {})
{
    ProviderSnapshot snapshot;
    snapshot.provider = std::move(provider);
    snapshot.plan = "Pro";
    if (remaining)
        snapshot.generalUsedPercent = 100 - *remaining;
    snapshot.windows = std::move(windows);
    return snapshot;
}

TEST(ProviderTileMetrics, linesByWhatIsKnown)
{
    auto report = std::make_shared<analytics::AnalyticsReport>();
    analytics::UsageRecord codexDay;
    codexDay.provider = limits::ProviderKind::codex;
    codexDay.tokens = 1'200'000;
    codexDay.costs = {.input = 1.5, .output = 2.25};
    report->records = {codexDay, codexDay};
    analytics::CursorActivity cursor;
    cursor.aiLinesAdded = 63;
    cursor.humanLinesAdded = 37;
    analytics::CursorActivity cursorWithoutLines;
    const std::string measured = analytics::TarnwickFormat::tokens(2'400'000) + " tokens · " +
                                 analytics::TarnwickFormat::money(7.5) + " measured here";

    struct Case
    {
        const char* name;
        std::string id;
        std::vector<ProviderSnapshot> snapshots;
        bool withReport = false;
        std::optional<analytics::CursorActivity> cursor;
        bool hasKey = false;
        std::vector<std::string> lines;
    };
    const auto codex = limits::ProviderIdentity::codex();
    const auto session = UsageWindow{"Current session", 60, std::nullopt};
    const auto weekly = UsageWindow{"Weekly", 30, std::nullopt};
    const Case cases[] = {
        {"halves round away from zero",
         "codex",
         {reading(codex, 49.5)},
         false,
         {},
         false,
         {"50% left this week · Pro"}},
        {"below a half rounds down", "codex", {reading(codex, 0.4)}, false, {}, false, {"0% left this week · Pro"}},
        {"a session window binds",
         "codex",
         {reading(codex, 40, {weekly, session})},
         false,
         {},
         false,
         {"40% left this session · Pro"}},
        {"a weekly window binds",
         "codex",
         {reading(codex, 70, {session, UsageWindow{"Weekly", 80, {}}})},
         false,
         {},
         false,
         {"70% left this week · Pro"}},
        {"live and measured", "codex", {reading(codex, 42)}, true, {}, false, {"42% left this week · Pro", measured}},
        {"measured only, without a reading", "codex", {reading(codex, std::nullopt)}, true, {}, false, {measured}},
        {"the report holds no Claude records", "claude", {}, true, {}, false, {"No local data yet"}},
        {"an identity that differs in colour is not this provider",
         "codex",
         {reading({"codex", "Codex", "000000", limits::ProviderGlyph::ring, limits::ProviderKind::codex}, 42)},
         false,
         {},
         false,
         {"No local data yet"}},
        {"Cursor's share", "cursor", {}, false, cursor, false, {"AI wrote 63% of committed lines"}},
        {"Cursor without added lines", "cursor", {}, false, cursorWithoutLines, false, {"No local data yet"}},
        {"cataloged", "gemini", {}, true, {}, false, {"Adapter coming · no local data yet"}},
        {"connectable with a key", "openrouter", {}, false, {}, true, {"Connected · waiting for first reading"}},
        {"connectable without a key", "openrouter", {}, false, {}, false, {"Connect with an API key"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProviderFacts facts{{c.snapshots}, c.withReport ? report : nullptr, c.cursor};
        const auto lines = ProviderTile::metricsLines(catalogEntry(c.id), facts, c.hasKey);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ProviderGridLayout, columnsFollowTheWidth)
{
    struct Case
    {
        double width;
        int columns;
        double columnWidth;
    };
    const Case cases[] = {
        {0, 1, 0},     {168, 1, 168}, {345, 1, 220}, // one column, capped
        {346, 2, 168}, {400, 2, 195}, {1076, 6, 171}, {1992, 11, 172},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(ProviderGridLayout::columnCount(c.width), c.columns);
        EXPECT_DOUBLE_EQ(ProviderGridLayout::columnWidth(c.width), c.columnWidth);
    }
    EXPECT_EQ(ProviderGridLayout::columnCount(std::numeric_limits<double>::quiet_NaN()), 1);
}

} // namespace
} // namespace tarnwick::dashboard
