#include "analytics/SpokenFigures.h"

#include <gtest/gtest.h>

namespace {

namespace Spoken = tarnwick::analytics::SpokenFigures;

TEST(SpokenFigures, readsShownFiguresWithTheirUnitsInWords)
{
    const struct
    {
        const char* shown;
        const char* spoken;
    } cases[] = {
        {"$104", "104 dollars"},
        {"$1", "1 dollar"},
        {"$1,235", "1,235 dollars"},
        {"$0.52", "0.52 dollars"},
        {"$1.2K", "1.2 thousand dollars"},
        {"$12M", "12 million dollars"},
        {"$-3", "minus 3 dollars"},
        {"2.41M", "2.41 million"},
        {"950.0K", "950.0 thousand"},
        {"1.05B", "1.05 billion"},
        {"18.5%", "18.5 percent"},
        {"812", "812"},
        // Texts that are no figure stay as they are.
        {"No data", "No data"},
        {"M", "M"},
        {"", ""},
        {"$", "$"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Spoken::figure(c.shown), c.spoken) << c.shown;
}

TEST(SpokenFigures, tokensAndMoneyFollowTheDisplayFormats)
{
    EXPECT_EQ(Spoken::tokens(2'410'000), "2.41 million tokens");
    EXPECT_EQ(Spoken::tokens(1), "1 token");
    EXPECT_EQ(Spoken::tokens(0), "0 tokens");
    EXPECT_EQ(Spoken::money(104), "104 dollars");
    EXPECT_EQ(Spoken::money(1234.0, true), "1.2 thousand dollars");
}

} // namespace
