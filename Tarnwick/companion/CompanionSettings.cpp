#include "companion/CompanionSettings.h"

#include "companion/CompanionPublisher.h"
#include "platform/host/LocalizedHostName.h"

namespace tarnwick::companion {

CompanionSettings::CompanionSettings(platform::UserDefaults& defaults, CompanionPairingCode& pairingCode,
                                     platform::MainExecutor& main, HostName hostName)
    : m_defaults(defaults), m_pairingCode(pairingCode), m_main(main), m_hostName(std::move(hostName)),
      m_queue(std::make_unique<platform::SerialQueue>("tarnwick.companion.settings"))
{
    if (!m_hostName)
        m_hostName = [] { return platform::localizedHostName(); };
}

CompanionSettings::~CompanionSettings()
{
    m_queue.reset();
}

bool CompanionSettings::isEnabled() const
{
    return CompanionPublisher::isEnabled(m_defaults);
}

void CompanionSettings::setEnabled(bool on)
{
    (void)m_defaults.set(CompanionPublisher::enabledKey, on);
}

std::int64_t CompanionSettings::port() const
{
    return m_defaults.integer(CompanionPublisher::portKey).value_or(0);
}

CompanionSettings::Pairing CompanionSettings::pairing()
{
    return {m_pairingCode.current(), m_hostName()};
}

void CompanionSettings::readPairing(std::function<void(Pairing)> done)
{
    m_queue->post([this, done = std::move(done)]() mutable {
        m_main.post([result = pairing(), done = std::move(done)] { done(result); });
    });
}

void CompanionSettings::renewPairing(std::function<void(Pairing)> done)
{
    m_queue->post([this, done = std::move(done)]() mutable {
        m_pairingCode.regenerate();
        m_main.post([result = pairing(), done = std::move(done)] { done(result); });
    });
}

} // namespace tarnwick::companion
