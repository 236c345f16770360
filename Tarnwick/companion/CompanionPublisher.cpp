#include "companion/CompanionPublisher.h"

#include "platform/host/LocalizedHostName.h"

#include <syslog.h>

namespace tarnwick::companion {
namespace {

void writeSystemLog(std::string_view line)
{
    ::syslog(LOG_ERR, "%.*s", static_cast<int>(line.size()), line.data());
}

} // namespace

CompanionPublisher::CompanionPublisher(SnapshotSource source, platform::MainExecutor& main, CompanionSettings& settings,
                                       platform::ServiceAdvertiser& advertiser, const platform::Clock& clock,
                                       Options options)
    : m_settings(settings), m_advertiser(advertiser), m_options(std::move(options)),
      m_queue(std::make_unique<platform::SerialQueue>(std::string(queueLabel)))
{
    if (!m_options.log)
        m_options.log = writeSystemLog;
    if (!m_options.hostName)
        m_options.hostName = [] { return platform::localizedHostName(); };

    m_exchange = std::make_unique<CompanionExchange>(
        *m_queue, main, std::move(source), settings.pairingCode(), clock,
        [this](CompanionExchange::ConnectionId connection, std::optional<std::string> bytes) {
            m_listener->respond(connection, std::move(bytes));
        });
    m_listener = std::make_unique<CompanionListener>(
        m_options.limits, [this](CompanionListener::ConnectionId connection, std::string head, PeerAddress peer) {
            m_queue->post(
                [this, connection, head = std::move(head), peer] { m_exchange->handle(connection, head, peer); });
        });
}

CompanionPublisher::~CompanionPublisher()
{
    if (m_listener->isListening())
        m_advertiser.withdraw();
    // No more heads arrive; the queue then finishes what it holds (its replies go nowhere), and
    // only then is the exchange it uses released.
    m_listener->shutdown();
    m_queue.reset();
    m_exchange.reset();
    m_listener.reset();
}

bool CompanionPublisher::isEnabled(const platform::UserDefaults& defaults)
{
    return defaults.boolean(enabledKey).value_or(true);
}

void CompanionPublisher::applyEnabledState()
{
    if (m_settings.isEnabled())
        start();
    else
        stop();
}

void CompanionPublisher::start()
{
    if (m_listener->isListening())
        return;
    const auto port = m_listener->startListening(m_options.endpoint);
    if (!port) {
        m_options.log("Tarnwick companion publisher failed to start: " + port.error().message);
        return;
    }
    auto name = m_options.hostName();
    if (!name || name->empty())
        name = std::string(fallbackName);
    m_advertiser.advertise(*name, std::string(serviceType), *port);
    m_settings.recordPort(*port);
}

void CompanionPublisher::stop()
{
    if (m_listener->isListening()) {
        m_listener->stopListening();
        m_advertiser.withdraw();
    }
    m_settings.recordPort(0);
}

} // namespace tarnwick::companion
