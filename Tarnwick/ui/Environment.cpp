#include "ui/Environment.h"

namespace tarnwick::ui {

int detail::nextEnvironmentKeyId()
{
    static std::atomic<int> next{0};
    return next++;
}

void Environment::put(int key, std::shared_ptr<const void> value)
{
    auto entries =
        m_entries ? std::make_shared<std::vector<Entry>>(*m_entries) : std::make_shared<std::vector<Entry>>();
    auto it = std::lower_bound(entries->begin(), entries->end(), key, [](const Entry& e, int k) { return e.key < k; });
    if (it != entries->end() && it->key == key)
        it->value = std::move(value);
    else
        entries->insert(it, Entry{key, std::move(value)});
    m_entries = std::move(entries);
}

} // namespace tarnwick::ui
