#include "ui/engine/StateStore.h"

namespace tarnwick::ui {

StateStore::~StateStore()
{
    for (auto& [key, entry] : m_boxes)
        entry.box->changed = nullptr;
}

std::shared_ptr<detail::StateBoxBase>
StateStore::box(std::uint64_t key, std::uint64_t owner, std::uint64_t generation, const std::type_info& type,
                const std::function<std::shared_ptr<detail::StateBoxBase>()>& make,
                const std::function<void()>& changed)
{
    auto& entry = m_boxes[key];
    if (!entry.box || typeid(*entry.box) != type) {
        entry.box = make();
        entry.box->changed = changed;
    }
    entry.owner = owner;
    entry.generation = generation;
    return entry.box;
}

bool StateStore::drop(const Entry& entry)
{
    // A binding held elsewhere may still write; it must no longer rebuild anything.
    entry.box->changed = nullptr;
    return true;
}

} // namespace tarnwick::ui
