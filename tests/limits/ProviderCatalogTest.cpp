// The provider catalogue: its rows, look-ups and the enumerations' raw values and labels.
#include "limits/ProviderCatalog.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

namespace tarnwick::limits {
namespace {

TEST(ProviderCatalog, allHoldsTheThirtyFiveRowsInOrder)
{
    const auto& all = ProviderCatalog::all();
    ASSERT_EQ(all.size(), 35u);
    EXPECT_EQ(all[0].id(), "codex");
    EXPECT_EQ(all[1].id(), "claude");
    EXPECT_EQ(all[2].id(), "cursor");
    EXPECT_EQ(all[3].id(), "openrouter");
    EXPECT_EQ(all[10],
              (ProviderDescriptor{"zai", "Z.ai", "C77DFF", ProviderAuth::apiKey, ProviderConnectivity::cataloged}));
    EXPECT_EQ(all[34].id(), "mistralcode");
    EXPECT_EQ(all[34].name(), "Alibaba");
    EXPECT_EQ(all[2].identity, (ProviderIdentity{"cursor", "Cursor", "9AA3B8", ProviderGlyph::cursor, std::nullopt}));
    EXPECT_EQ(all[2].auth, ProviderAuth::local);

    std::set<std::string> ids;
    std::map<ProviderConnectivity, int> counts;
    for (const auto& entry : all) {
        ids.insert(entry.id());
        ++counts[entry.connectivity];
        EXPECT_EQ(entry.apiUsage.has_value(), entry.id() == "openrouter") << entry.id();
        EXPECT_EQ(entry.identity.colorHex.size(), 6u) << entry.id();
    }
    EXPECT_EQ(ids.size(), 35u) << "ids are unique";
    EXPECT_EQ(counts[ProviderConnectivity::live], 2);
    EXPECT_EQ(counts[ProviderConnectivity::localActivity], 1);
    EXPECT_EQ(counts[ProviderConnectivity::connectable], 1);
    EXPECT_EQ(counts[ProviderConnectivity::cataloged], 31);
}

TEST(ProviderCatalog, builtInRowsCarryTheBuiltInIdentities)
{
    EXPECT_EQ(ProviderCatalog::descriptor("codex")->identity, ProviderIdentity::codex());
    EXPECT_EQ(ProviderCatalog::descriptor("claude")->identity, ProviderIdentity::claude());
    EXPECT_EQ(ProviderCatalog::descriptor("codex")->connectivity, ProviderConnectivity::live);
}

TEST(ProviderCatalog, descriptorMatchesIdsExactly)
{
    const auto openRouter = ProviderCatalog::descriptor("openrouter");
    ASSERT_TRUE(openRouter);
    EXPECT_EQ(openRouter->apiUsage, (APIUsageSpec{"https://openrouter.ai/api/v1/key", "data.usage", "data.limit",
                                                  "data.limit_remaining", std::nullopt, "Credits"}));
    EXPECT_EQ(ProviderCatalog::descriptor("mistralcode")->name(), "Alibaba");
    for (const char* id : {"OpenRouter", "", "alibaba", "openrouter ", "codex\n"})
        EXPECT_EQ(ProviderCatalog::descriptor(id), std::nullopt) << id;
}

TEST(ProviderCatalog, connectableHoldsOnlyOpenRouter)
{
    const auto connectable = ProviderCatalog::connectable();
    ASSERT_EQ(connectable.size(), 1u);
    EXPECT_EQ(connectable[0].id(), "openrouter");
}

TEST(ProviderCatalog, builtOnceForEveryThread)
{
    std::vector<const std::vector<ProviderDescriptor>*> seen(8);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &ProviderCatalog::all(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto* catalog : seen)
        EXPECT_EQ(catalog, &ProviderCatalog::all());
}

TEST(ProviderCatalog, descriptorConstructorDefaultsToTheLetterGlyph)
{
    const ProviderDescriptor descriptor("x", "X", "000000", ProviderAuth::cli, ProviderConnectivity::cataloged);
    EXPECT_EQ(descriptor.identity.glyph, ProviderGlyph::letter);
    EXPECT_EQ(descriptor.identity.analyticsKind, std::nullopt);
    EXPECT_EQ(descriptor.apiUsage, std::nullopt);
}

TEST(ProviderAuth, rawValuesAndLabels)
{
    const struct
    {
        ProviderAuth auth;
        const char* raw;
        const char* label;
    } cases[] = {
        {ProviderAuth::oauth, "oauth", "Sign-in"},
        {ProviderAuth::apiKey, "apiKey", "API key"},
        {ProviderAuth::bearer, "bearer", "Token"},
        {ProviderAuth::cookies, "cookies", "Browser session"},
        {ProviderAuth::deviceFlow, "deviceFlow", "Device sign-in"},
        {ProviderAuth::cli, "cli", "CLI"},
        {ProviderAuth::local, "local", "Local files"},
        {ProviderAuth::gcloud, "gcloud", "gcloud"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(rawValue(c.auth), c.raw);
        EXPECT_EQ(label(c.auth), c.label);
        EXPECT_EQ(providerAuthFromRaw(c.raw), c.auth);
    }
    for (const char* raw : {"cookie", "", "APIKEY", "oauth "})
        EXPECT_EQ(providerAuthFromRaw(raw), std::nullopt) << raw;
}

TEST(ProviderConnectivity, rawValues)
{
    for (const auto connectivity : allProviderConnectivities)
        EXPECT_EQ(providerConnectivityFromRaw(rawValue(connectivity)), connectivity);
    EXPECT_EQ(rawValue(ProviderConnectivity::localActivity), "localActivity");
    EXPECT_EQ(providerConnectivityFromRaw("Live"), std::nullopt);
    EXPECT_EQ(providerConnectivityFromRaw("local"), std::nullopt);
}

} // namespace
} // namespace tarnwick::limits
