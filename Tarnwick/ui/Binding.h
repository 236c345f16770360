#pragma once

// Read and write access to a value owned elsewhere (view state, an app-model field). Copies share
// the same access; a binding may outlive what it points to when its setter tolerates that.
#include <functional>
#include <memory>
#include <utility>

namespace tarnwick::ui {

template <class T> class Binding
{
public:
    Binding(std::function<T()> getter, std::function<void(T)> setter)
        : m_access(std::make_shared<const Access>(Access{std::move(getter), std::move(setter)}))
    {
    }

    // A binding that always reads the value and ignores writes.
    static Binding constant(T value)
    {
        return Binding([value] { return value; }, [](T) {});
    }

    T get() const { return m_access->getter(); }
    void set(T value) const { m_access->setter(std::move(value)); }

private:
    struct Access
    {
        std::function<T()> getter;
        std::function<void(T)> setter;
    };
    std::shared_ptr<const Access> m_access;
};

} // namespace tarnwick::ui
