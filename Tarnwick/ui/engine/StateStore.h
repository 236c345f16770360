#pragma once

// View state of a scene by identity and slot; a slot not used in a build is dropped after it, so a
// view that leaves the tree and comes back starts afresh.
#include "ui/Context.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <unordered_map>

namespace tarnwick::ui {

class StateStore
{
public:
    StateStore() = default;
    // Bindings may outlive the store; their writes then change nothing else.
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    // The box of the key, made anew when absent or of another type than `type`. `owner` is the
    // identity of the view whose state it is.
    std::shared_ptr<detail::StateBoxBase> box(std::uint64_t key, std::uint64_t owner, std::uint64_t generation,
                                              const std::type_info& type,
                                              const std::function<std::shared_ptr<detail::StateBoxBase>()>& make,
                                              const std::function<void()>& changed);
    // Forgets slots not used in the build of this generation, but those of the owners `keeps` answers
    // true for.
    template <class Keeps> void collect(std::uint64_t generation, const Keeps& keeps)
    {
        std::erase_if(m_boxes, [&](const auto& entry) {
            return entry.second.generation < generation && !keeps(entry.second.owner) && drop(entry.second);
        });
    }
    std::size_t size() const { return m_boxes.size(); }

private:
    struct Entry
    {
        std::shared_ptr<detail::StateBoxBase> box;
        std::uint64_t owner = 0;
        std::uint64_t generation = 0;
    };
    static bool drop(const Entry& entry);
    std::unordered_map<std::uint64_t, Entry> m_boxes;
};

} // namespace tarnwick::ui
