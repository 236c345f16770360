#include "limits/ProviderKeys.h"

namespace tarnwick::limits {

ProviderKeys::ProviderKeys(ConnectedProvidersStore& store, platform::MainExecutor& main)
    : m_store(store), m_main(main), m_queue(std::make_unique<platform::SerialQueue>("tarnwick.provider-keys"))
{
    m_keyringChanges =
        m_store.onKeyringChange([&main, changed = std::weak_ptr<std::function<void()>>(m_keyringChanged)] {
            main.post([changed] {
                if (const auto handler = changed.lock(); handler && *handler)
                    (*handler)();
            });
        });
}

ProviderKeys::~ProviderKeys()
{
    m_keyringChanges.disconnect();
    m_alive.reset();
    m_queue.reset();
}

void ProviderKeys::onKeyringChange(std::function<void()> changed)
{
    *m_keyringChanged = std::move(changed);
}

void ProviderKeys::readKeyed(std::vector<std::string> ids, platform::SecretsAsking asking,
                             std::function<void(platform::Result<std::set<std::string>>)> done)
{
    m_queue->post([this, ids = std::move(ids), asking, done = std::move(done),
                   alive = std::weak_ptr<int>(m_alive)]() mutable {
        auto keyed = m_store.keyedIDs(ids, asking);
        m_main.post([alive, keyed = std::move(keyed), done = std::move(done)]() mutable {
            if (alive.lock())
                done(std::move(keyed));
        });
    });
}

void ProviderKeys::save(std::optional<std::string> key, std::string id,
                        std::function<void(platform::Result<void>)> done)
{
    m_queue->post([this, key = std::move(key), id = std::move(id), done = std::move(done),
                   alive = std::weak_ptr<int>(m_alive)]() mutable {
        auto saved = m_store.setAPIKey(key, id);
        m_main.post([alive, saved = std::move(saved), done = std::move(done)]() mutable {
            if (alive.lock())
                done(std::move(saved));
        });
    });
}

} // namespace tarnwick::limits
