#pragma once

// A copy of any equality-comparable value, kept so a later build can tell whether it changed.
#include <memory>

namespace tarnwick::ui {

struct KeptValue
{
    std::shared_ptr<const void> value;
    bool (*equal)(const void* a, const void* b) = nullptr;

    template <class T> static KeptValue of(const T& value)
    {
        return {std::make_shared<const T>(value),
                [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); }};
    }
    bool sameAs(const KeptValue& other) const
    {
        return equal == other.equal && value && other.value && equal(value.get(), other.value.get());
    }
};

} // namespace tarnwick::ui
