#pragma once

// An observable value: every write, equal values included, first emits willChange with the new
// value, then stores it, then emits didSet. Observers that need the stored state use didSet.
#include "platform/observe/Signal.h"

#include <utility>

namespace tarnwick::platform {

template <class T>
class Published
{
public:
    explicit Published(T initial) : m_value(std::move(initial)) {}

    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }

    void set(T value)
    {
        willChange.emit(value);
        m_value = std::move(value);
        didSet.emit();
    }
    Published& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    Signal<T> willChange;
    Signal<> didSet;

private:
    T m_value;
};

} // namespace tarnwick::platform
