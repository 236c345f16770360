#pragma once

// The nodes of a built tree by identity: one flat array of slots with linear probing. Rebuilt with
// every build, sized from the tree before, so a build fills it without allocating node by node.
#include "ui/Identity.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace tarnwick::ui {

class Node;

class NodeIndex
{
public:
    // An empty slot holds no node.
    using Slot = std::pair<Identity, Node*>;

    template <typename S>
    class Iter
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Slot;
        using difference_type = std::ptrdiff_t;
        using pointer = S*;
        using reference = S&;

        Iter() = default;
        Iter(S* at, S* end) : m_at(at), m_end(end) { skipEmpty(); }
        // Lets an iterator turn into a const one.
        operator Iter<const Slot>() const { return Iter<const Slot>(m_at, m_end); }

        S& operator*() const { return *m_at; }
        S* operator->() const { return m_at; }
        Iter& operator++()
        {
            ++m_at;
            skipEmpty();
            return *this;
        }
        Iter operator++(int)
        {
            Iter was = *this;
            ++*this;
            return was;
        }
        bool operator==(const Iter& other) const { return m_at == other.m_at; }

    private:
        friend class NodeIndex;
        void skipEmpty()
        {
            while (m_at != m_end && !m_at->second)
                ++m_at;
        }
        S* m_at = nullptr;
        S* m_end = nullptr;
    };
    using iterator = Iter<Slot>;
    using const_iterator = Iter<const Slot>;

    NodeIndex() = default;
    NodeIndex(NodeIndex&& other) noexcept { swap(other); }
    NodeIndex& operator=(NodeIndex&& other) noexcept
    {
        NodeIndex taken(std::move(other));
        swap(taken);
        return *this;
    }

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    iterator begin() { return iterator(m_slots.data(), m_slots.data() + m_slots.size()); }
    iterator end() { return iterator(m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size()); }
    const_iterator begin() const { return const_iterator(m_slots.data(), m_slots.data() + m_slots.size()); }
    const_iterator end() const
    {
        return const_iterator(m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size());
    }

    // Empties the index and keeps its room.
    void clear()
    {
        if (m_count == 0)
            return;
        for (auto& slot : m_slots)
            slot = Slot{0, nullptr};
        m_count = 0;
    }

    // Room for `count` nodes without growing.
    void reserve(std::size_t count)
    {
        std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, count * 2));
        if (capacity > m_slots.size())
            rehash(capacity);
    }

    // Adds `node` under `identity` unless the identity is there already. `node` is never null.
    std::pair<iterator, bool> try_emplace(Identity identity, Node* node)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            rehash(std::max<std::size_t>(16, m_slots.size() * 2));
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = home(identity);; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (!slot.second) {
                slot = Slot{identity, node};
                ++m_count;
                return {at(i), true};
            }
            if (slot.first == identity)
                return {at(i), false};
        }
    }

    iterator find(Identity identity) { return iterator(locate(identity), m_slots.data() + m_slots.size()); }
    const_iterator find(Identity identity) const
    {
        return const_iterator(locate(identity), m_slots.data() + m_slots.size());
    }
    std::size_t count(Identity identity) const { return locate(identity) != m_slots.data() + m_slots.size(); }
    bool contains(Identity identity) const { return count(identity) != 0; }

    // The node under `identity`, which must be there.
    Node* operator[](Identity identity) const { return locate(identity)->second; }

    // Removes the slot, moving later slots of its run back so every lookup still finds its key.
    void erase(iterator it)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t hole = static_cast<std::size_t>(it.m_at - m_slots.data());
        for (std::size_t i = (hole + 1) & mask; m_slots[i].second; i = (i + 1) & mask) {
            // A slot stays when its home lies cyclically after the hole, up to itself.
            const std::size_t want = home(m_slots[i].first);
            if (((i - want) & mask) >= ((i - hole) & mask)) {
                m_slots[hole] = m_slots[i];
                hole = i;
            }
        }
        m_slots[hole] = Slot{0, nullptr};
        --m_count;
    }

    void swap(NodeIndex& other) noexcept
    {
        m_slots.swap(other.m_slots);
        std::swap(m_count, other.m_count);
    }

private:
    std::size_t home(Identity identity) const
    {
        // Identities are hashes already; the multiply spreads ones built from small counters.
        return static_cast<std::size_t>((identity * 0x9e3779b97f4a7c15ull) >> 32) & (m_slots.size() - 1);
    }

    Slot* locate(Identity identity) const
    {
        auto* slots = const_cast<Slot*>(m_slots.data());
        if (m_count == 0)
            return slots + m_slots.size();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = home(identity);; i = (i + 1) & mask) {
            if (!slots[i].second)
                return slots + m_slots.size();
            if (slots[i].first == identity)
                return slots + i;
        }
    }

    iterator at(std::size_t i) { return iterator(m_slots.data() + i, m_slots.data() + m_slots.size()); }

    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old(capacity, Slot{0, nullptr});
        old.swap(m_slots);
        m_count = 0;
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.second)
                continue;
            std::size_t i = home(slot.first);
            while (m_slots[i].second)
                i = (i + 1) & mask;
            m_slots[i] = slot;
            ++m_count;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

} // namespace tarnwick::ui
