#include "ui/engine/NodeIndex.h"

#include <gtest/gtest.h>
#include <random>
#include <unordered_map>

namespace tarnwick::ui {
namespace {

Node* fakeNode(std::uintptr_t n)
{
    return reinterpret_cast<Node*>((n + 1) * 16);
}

void expectSame(const NodeIndex& index, const std::unordered_map<Identity, Node*>& model)
{
    ASSERT_EQ(index.size(), model.size());
    std::size_t visited = 0;
    for (const auto& [identity, node] : index) {
        ++visited;
        auto it = model.find(identity);
        ASSERT_NE(it, model.end()) << identity;
        EXPECT_EQ(node, it->second);
    }
    EXPECT_EQ(visited, model.size());
    for (const auto& [identity, node] : model) {
        auto it = index.find(identity);
        ASSERT_NE(it, index.end()) << identity;
        EXPECT_EQ(it->second, node);
    }
}

// Random adds, finds and erases, checked against a standard map; keys from a small range crowd
// the table into long runs, so erasing from the middle of a run must keep later keys findable.
TEST(NodeIndexTest, MatchesAMapThroughAddsAndErases)
{
    struct Case
    {
        const char* name;
        Identity keyRange;
        std::size_t reserved;
    };
    const Case cases[] = {{"crowded", 64, 0}, {"sparse hashes", ~Identity(0), 0}, {"reserved", 200, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(42);
        NodeIndex index;
        index.reserve(c.reserved);
        std::unordered_map<Identity, Node*> model;
        for (int step = 0; step < 4000; ++step) {
            const Identity key = random() % c.keyRange;
            if (random() % 3 == 0) {
                if (auto it = index.find(key); it != index.end())
                    index.erase(it);
                model.erase(key);
            } else {
                const auto [it, added] = index.try_emplace(key, fakeNode(step));
                const auto [mit, madded] = model.try_emplace(key, fakeNode(step));
                EXPECT_EQ(added, madded);
                EXPECT_EQ(it->second, mit->second);
            }
            EXPECT_EQ(index.count(key), model.count(key));
        }
        expectSame(index, model);
        index.clear();
        EXPECT_TRUE(index.empty());
        EXPECT_EQ(index.begin(), index.end());
        EXPECT_EQ(index.find(1), index.end());
    }
}

TEST(NodeIndexTest, SwapAndMoveCarryTheEntries)
{
    NodeIndex a;
    for (Identity i = 0; i < 100; ++i)
        a.try_emplace(i * 7919, fakeNode(i));
    NodeIndex b;
    b.swap(a);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.find(7919), a.end());
    ASSERT_EQ(b.size(), 100u);
    EXPECT_EQ(b[7919], fakeNode(1));
    NodeIndex c = std::move(b);
    EXPECT_EQ(c.size(), 100u);
    EXPECT_EQ(c[0], fakeNode(0));
}

} // namespace
} // namespace tarnwick::ui
