#include "companion/CompanionSettings.h"

#include "companion/CompanionPublisher.h"
#include "platform/host/LocalizedHostName.h"

namespace tarnwick::companion {

CompanionSettings::CompanionSettings(platform::UserDefaults& defaults, CompanionPairingCode& pairingCode,
                                     platform::MainExecutor& main, HostName hostName,
                                     platform::ServiceAdvertiser* advertiser)
    : m_defaults(defaults), m_pairingCode(pairingCode), m_main(main), m_hostName(std::move(hostName)),
      m_advertiser(advertiser), m_queue(std::make_unique<platform::SerialQueue>("tarnwick.companion.settings"))
{
    if (!m_hostName)
        m_hostName = [] { return platform::localizedHostName(); };
    if (m_advertiser) {
        // From the advertiser's thread to the main thread; dropped once the settings are gone.
        m_advertiser->setStatusHandler([&main, changed = std::weak_ptr<std::function<void()>>(m_advertisementChanged)] {
            main.post([changed] {
                if (const auto handler = changed.lock(); handler && *handler)
                    (*handler)();
            });
        });
    }
}

CompanionSettings::~CompanionSettings()
{
    if (m_advertiser)
        m_advertiser->setStatusHandler(nullptr);
    m_queue.reset();
}

platform::ServiceAdvertiser::Status CompanionSettings::advertisement() const
{
    if (!m_advertiser)
        return {false, {}, "not advertised"};
    return m_advertiser->status();
}

void CompanionSettings::onAdvertisementChange(std::function<void()> changed)
{
    *m_advertisementChanged = std::move(changed);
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
    auto code = m_pairingCode.current();
    return {std::move(code), m_hostName(), m_pairingCode.isKeptInMemoryOnly()};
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
