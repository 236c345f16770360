#include "platform/observe/Published.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tarnwick::platform {
namespace {

TEST(Published, everyWriteSignalsTheNewValueBeforeStoringIt)
{
    Published<int> value(1);
    std::vector<std::pair<int, int>> seen; // (announced, stored at that moment)
    std::vector<int> storedAfter;
    auto connection = value.willChange.connect([&](int next) { seen.emplace_back(next, value.get()); });
    auto after = value.didSet.connect([&] { storedAfter.push_back(value.get()); });
    value.set(2);
    value = 2; // an equal value still signals
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}}));
    EXPECT_EQ(storedAfter, (std::vector<int>{2, 2}));
    EXPECT_EQ(value.get(), 2);
}

TEST(Signal, connectionsEndWithTheirOwnerAndMayOutliveTheSignal)
{
    int calls = 0;
    Connection kept;
    {
        Signal<> signal;
        {
            auto scoped = signal.connect([&] { ++calls; });
            signal.emit();
        }
        signal.emit();
        kept = signal.connect([&] { ++calls; });
        signal.emit();
    }
    kept.disconnect(); // the signal is gone; nothing happens
    EXPECT_EQ(calls, 2);
}

TEST(Signal, aSlotMayDisconnectItselfWhileEmitting)
{
    Signal<int> signal;
    std::vector<int> order;
    std::optional<Connection> first;
    first = signal.connect([&](int v) {
        order.push_back(v);
        first.reset();
    });
    auto second = signal.connect([&](int v) { order.push_back(v * 10); });
    signal.emit(1);
    signal.emit(2);
    EXPECT_EQ(order, (std::vector<int>{1, 10, 20}));
}

} // namespace
} // namespace tarnwick::platform
