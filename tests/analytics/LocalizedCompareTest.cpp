#include "analytics/LocalizedCompare.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick::analytics {
namespace {

TEST(LocalizedCompare, ordersLikeAFileBrowser)
{
    enum Order
    {
        before,
        same,
        after
    };
    const struct
    {
        const char* a;
        const char* b;
        Order order;
    } cases[] = {
        {"claude-sonnet-4-5", "claude-sonnet-4-10", before},
        {"a2", "a10", before},
        {"gpt-5.9", "gpt-5.10", before},
        {"file9.txt", "File10.txt", before},
        {"Claude-Opus", "claude-opus", same},
        {"GPT-5", "gpt-5", same},
        {"a", "B", before},
        {"", "a", before},
        {"gpt-5", "gpt-5-mini", before},
        {"e", "\u00E9", before}, // accents still count
        {"x007", "x7", same},    // digit runs compare by value
        {"abc", "abd", before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(localizedStandardLess(c.a, c.b), c.order == before);
        EXPECT_EQ(localizedStandardLess(c.b, c.a), c.order == after);
    }
}

TEST(LocalizedCompare, sortsTheSameOnEveryThread)
{
    const std::vector<std::string> expected{"claude-opus-4-1",    "Claude-Sonnet-4-5", "claude-sonnet-4-9",
                                            "claude-sonnet-4-10", "gpt-5.2",           "GPT-5.10"};
    std::vector<std::vector<std::string>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&result, &expected] {
            for (int round = 0; round < 50; ++round) {
                result = expected;
                std::reverse(result.begin(), result.end());
                std::sort(result.begin(), result.end(),
                          [](const std::string& a, const std::string& b) { return localizedStandardLess(a, b); });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
}

} // namespace
} // namespace tarnwick::analytics
