#pragma once

// A live-limit step's value or its LimitsFailure; the same shape as platform::Result.
#include "limits/LimitsFailure.h"

#include <utility>
#include <variant>

namespace tarnwick::limits {

template <class T> class [[nodiscard]] LimitsResult
{
public:
    LimitsResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    LimitsResult(LimitsFailure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}
    LimitsResult(LimitsError error) : LimitsResult(LimitsFailure(std::move(error))) {}
    LimitsResult(platform::Error error) : LimitsResult(LimitsFailure(std::move(error))) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const LimitsFailure& error() const { return std::get<1>(m_state); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    std::variant<T, LimitsFailure> m_state;
};

} // namespace tarnwick::limits
