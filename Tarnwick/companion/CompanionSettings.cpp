#include "companion/CompanionSettings.h"

#include "companion/CompanionPublisher.h"

namespace tarnwick::companion {

CompanionSettings::CompanionSettings(platform::UserDefaults& defaults, CompanionPairingCode& pairingCode,
                                     platform::MainExecutor& main,
                                     platform::ServiceAdvertiser* advertiser)
    : m_defaults(defaults), m_pairingCode(pairingCode), m_main(main),
      m_advertiser(advertiser), m_queue(std::make_unique<platform::SerialQueue>("tarnwick.companion.settings"))
{
    if (m_advertiser) {
        // From the advertiser's thread to the main thread; dropped once the settings are gone.
        m_advertiser->setStatusHandler([&main, changed = std::weak_ptr<std::function<void()>>(m_advertisementChanged)] {
            main.post([changed] {
                if (const auto handler = changed.lock(); handler && *handler)
                    (*handler)();
            });
        });
    }
    // A keyring made, unlocked or locked, or a prompt closed: the card shows what it says now.
    m_keyringChanges = m_pairingCode.onKeyringChange([&main, this, alive = std::weak_ptr<int>(m_alive)] {
        main.post([this, alive] {
            if (alive.lock())
                readAgainQuietly();
        });
    });
}

void CompanionSettings::readAgainQuietly()
{
    if (!*m_pairingChanged)
        return;
    // A prompt open for the user's read or "New code": the queue waits for it, the card says so now.
    if (m_pairingCode.isPrompting()) {
        auto reading = m_pairingCode.lastReading();
        (*m_pairingChanged)(Pairing{std::move(reading.code), reading.source,
                                    platform::KeyringStatus::prompting()});
        return;
    }
    if (m_rereadQueued->exchange(true))
        return; // a read already waits: it sees this change too
    m_queue->post([this] {
        m_rereadQueued->store(false);
        m_main.post([result = pairing(CompanionPairingCode::Asking::quietly), alive = std::weak_ptr<int>(m_alive),
                     changed = std::weak_ptr(m_pairingChanged)] {
            if (const auto handler = changed.lock(); alive.lock() && handler && *handler)
                (*handler)(result);
        });
    });
}

CompanionSettings::~CompanionSettings()
{
    m_keyringChanges.disconnect();
    m_alive.reset();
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

void CompanionSettings::onPairingChange(std::function<void(Pairing)> changed)
{
    *m_pairingChanged = std::move(changed);
}

bool CompanionSettings::isEnabled() const
{
    return !m_offForThisRun && CompanionPublisher::isEnabled(m_defaults);
}

void CompanionSettings::setEnabled(bool on)
{
    if (const auto written = m_defaults.set(CompanionPublisher::enabledKey, on); !written) {
        m_saveProblem = platform::unsavedChangeText(written.error());
        // Stopping to serve the network is never held back by a full or read-only disk.
        if (!on)
            m_offForThisRun = true;
        return;
    }
    m_saveProblem.reset();
    m_offForThisRun = false;
}

std::int64_t CompanionSettings::port() const
{
    return m_port ? *m_port : m_defaults.integer(CompanionPublisher::portKey).value_or(0);
}

void CompanionSettings::recordPort(std::int64_t port)
{
    m_port = port;
    // For the card of another copy; this run's card reads the port from memory, so a full disk
    // costs nothing here.
    if (port > 0)
        (void)m_defaults.set(CompanionPublisher::portKey, port);
    else
        (void)m_defaults.remove(CompanionPublisher::portKey);
}

CompanionSettings::Pairing CompanionSettings::pairing(CompanionPairingCode::Asking asking)
{
    auto reading = m_pairingCode.read(asking);
    if (m_pairingCode.isPrompting())
        reading.keyring = platform::KeyringStatus::prompting();
    return {std::move(reading.code), reading.source, std::move(reading.keyring)};
}

void CompanionSettings::readPairing(std::function<void(Pairing)> done)
{
    m_queue->post([this, done = std::move(done)]() mutable {
        m_main.post([result = pairing(CompanionPairingCode::Asking::byTheUser), done = std::move(done)] { done(result); });
    });
}

void CompanionSettings::renewPairing(std::function<void(Pairing)> done)
{
    m_queue->post([this, done = std::move(done)]() mutable {
        using Outcome = CompanionPairingCode::Outcome;
        auto renewal = m_pairingCode.regenerate();
        const auto renewed = renewal.outcome == Outcome::made      ? Pairing::Renewal::made
                             : renewal.outcome == Outcome::notMade ? Pairing::Renewal::notMade
                                                                   : Pairing::Renewal::foundStored;
        Pairing result{std::move(renewal.reading.code), renewal.reading.source,
                       std::move(renewal.reading.keyring), renewed};
        m_main.post([result = std::move(result), done = std::move(done)] { done(result); });
    });
}

} // namespace tarnwick::companion
