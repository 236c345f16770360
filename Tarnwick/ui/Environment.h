#pragma once

// Values handed down a view tree (colour scheme, font, enabled state, theme…), each under a key type:
//   struct Key { using Value = T; static Value defaultValue(); };
// A subtree overrides a value for itself only. Copies are cheap; a write copies the entries once.
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace tarnwick::ui {

namespace detail {
int nextEnvironmentKeyId();
template <class Key> int environmentKeyId()
{
    static const int id = nextEnvironmentKeyId();
    return id;
}
} // namespace detail

class Environment
{
public:
    template <class Key> const typename Key::Value& get() const
    {
        if (m_entries) {
            const int id = detail::environmentKeyId<Key>();
            auto it = std::lower_bound(m_entries->begin(), m_entries->end(), id,
                                       [](const Entry& e, int k) { return e.key < k; });
            if (it != m_entries->end() && it->key == id)
                return *static_cast<const typename Key::Value*>(it->value.get());
        }
        static const typename Key::Value fallback = Key::defaultValue();
        return fallback;
    }

    template <class Key> void set(typename Key::Value value)
    {
        put(detail::environmentKeyId<Key>(), std::make_shared<const typename Key::Value>(std::move(value)));
    }

    template <class Key> Environment with(typename Key::Value value) const
    {
        Environment copy = *this;
        copy.set<Key>(std::move(value));
        return copy;
    }

    // Whether both read the same stored values (not a deep comparison).
    bool sharesStorageWith(const Environment& other) const { return m_entries == other.m_entries; }

private:
    struct Entry
    {
        int key;
        std::shared_ptr<const void> value;
    };

    void put(int key, std::shared_ptr<const void> value);

    std::shared_ptr<const std::vector<Entry>> m_entries;
};

} // namespace tarnwick::ui
