#include "ui/Accessibility.h"

namespace tarnwick::ui {

struct Announcer::Shared
{
    std::string text;
    std::uint64_t serial = 0; // of the last say(): only its own timer takes it back
    MainQueue queue;
    std::weak_ptr<const std::function<void()>> changed;
};

Announcer::Announcer(MainQueue queue, std::weak_ptr<const std::function<void()>> changed)
    : m_shared(std::make_shared<Shared>(Shared{{}, 0, std::move(queue), std::move(changed)}))
{
}

void Announcer::set(Shared& shared, std::string text)
{
    if (shared.text == text)
        return;
    shared.text = std::move(text);
    if (const auto changed = shared.changed.lock(); changed && *changed)
        (*changed)();
}

void Announcer::say(std::string text, double seconds) const
{
    if (!m_shared)
        return;
    const std::uint64_t serial = ++m_shared->serial;
    set(*m_shared, std::move(text));
    m_shared->queue.after(seconds, [weak = std::weak_ptr<Shared>(m_shared), serial] {
        if (const auto shared = weak.lock(); shared && shared->serial == serial)
            set(*shared, {});
    });
}

void Announcer::silence() const
{
    if (!m_shared)
        return;
    ++m_shared->serial;
    set(*m_shared, {});
}

const std::string& Announcer::text() const
{
    static const std::string none;
    return m_shared ? m_shared->text : none;
}

} // namespace tarnwick::ui
