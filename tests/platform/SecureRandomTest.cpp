#include "platform/core/SecureRandom.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace tarnwick::platform {
namespace {

// A source that gives `words` in order, then nothing.
std::function<std::optional<std::uint32_t>()> scripted(std::deque<std::uint32_t> words)
{
    return [words = std::move(words)]() mutable -> std::optional<std::uint32_t> {
        if (words.empty())
            return std::nullopt;
        const auto word = words.front();
        words.pop_front();
        return word;
    };
}

TEST(SecureRandom, uniformBelowRedrawsTheWordsThatWouldFavourSmallResults)
{
    // For a bound of 6, the words from 4294967292 on are refused (2^32 mod 6 = 4).
    EXPECT_EQ(uniformBelow(6, scripted({4294967292u, 4294967295u, 4294967291u})), 4294967291u % 6);
    EXPECT_EQ(uniformBelow(6, scripted({13})), 1u);
    // A power of two refuses nothing.
    EXPECT_EQ(uniformBelow(1u << 31, scripted({4294967295u})), (1u << 31) - 1);
    EXPECT_EQ(uniformBelow(1, scripted({123})), 0u);
}

TEST(SecureRandom, uniformBelowGivesNothingWithoutASource)
{
    EXPECT_EQ(uniformBelow(6, scripted({})), std::nullopt);
    EXPECT_EQ(uniformBelow(6, scripted({4294967295u})), std::nullopt); // refused, then nothing left
    EXPECT_EQ(uniformBelow(0, scripted({1})), std::nullopt);
    // A source stuck on refused words does not loop forever.
    EXPECT_EQ(uniformBelow(6, [] { return std::optional<std::uint32_t>(4294967295u); }), std::nullopt);
}

TEST(SecureRandom, theSystemSourceGivesWords)
{
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 8; ++i) {
        const auto word = secureRandomWord();
        ASSERT_TRUE(word);
        seen.insert(*word);
    }
    // Eight equal words from 2^32 would be a broken source.
    EXPECT_GT(seen.size(), 1u);
}

} // namespace
} // namespace tarnwick::platform
