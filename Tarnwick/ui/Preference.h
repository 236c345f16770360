#pragma once

// Values that flow up the tree after layout, under a key type:
//   struct Key { using Value = T; static Value defaultValue(); static void reduce(Value& value, Value next); };
// Siblings' values are combined in tree order with reduce; a view that sets a value replaces what its
// content set for the same key.
#include <memory>

namespace tarnwick::ui::detail {

struct PreferenceOps
{
    int id;
    std::shared_ptr<const void> (*makeDefault)();
    std::shared_ptr<const void> (*reduce)(const std::shared_ptr<const void>& value,
                                          const std::shared_ptr<const void>& next);
    bool (*equal)(const void* a, const void* b);
};

int nextPreferenceKeyId();

template <class Key> const PreferenceOps& preferenceOps()
{
    using Value = typename Key::Value;
    static const PreferenceOps ops{
        nextPreferenceKeyId(),
        []() -> std::shared_ptr<const void> { return std::make_shared<const Value>(Key::defaultValue()); },
        [](const std::shared_ptr<const void>& value,
           const std::shared_ptr<const void>& next) -> std::shared_ptr<const void> {
            auto combined = std::make_shared<Value>(*static_cast<const Value*>(value.get()));
            Key::reduce(*combined, *static_cast<const Value*>(next.get()));
            return combined;
        },
        [](const void* a, const void* b) {
            if constexpr (requires(const Value& x) { x == x; })
                return *static_cast<const Value*>(a) == *static_cast<const Value*>(b);
            else
                return false;
        },
    };
    return ops;
}

} // namespace tarnwick::ui::detail
