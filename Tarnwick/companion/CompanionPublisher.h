#pragma once

// Makes this computer findable and reachable by the companion app on the local network: while
// companion sync is on, one TCP listener on a port the system chooses, advertised as
// "_tarnwick._tcp" under the computer's name, each connection answered by the companion exchange.
// It follows the companion settings' switch and records the port it listens on there (and under
// "companionSyncPort") for the settings card. One instance, owned by the application's start-up
// code; construction, applyEnabledState(), start(), stop() and destruction on the main thread.
#include "companion/CompanionExchange.h"
#include "companion/CompanionListener.h"
#include "companion/CompanionPairingCode.h"
#include "companion/CompanionSettings.h"
#include "platform/clock/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/discovery/ServiceAdvertiser.h"
#include "platform/dispatch/MainExecutor.h"
#include "platform/dispatch/SerialQueue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::companion {

class CompanionPublisher
{
public:
    static constexpr std::string_view enabledKey = "companionSyncEnabled";
    static constexpr std::string_view portKey = "companionSyncPort";
    static constexpr std::string_view tokenKey = CompanionPairingCode::legacyDefaultsKey;
    static constexpr std::string_view serviceType = "_tarnwick._tcp";
    // The service name when the computer has none.
    static constexpr std::string_view fallbackName = "Tarnwick";
    static constexpr std::string_view queueLabel = "tarnwick.companion";

    using SnapshotSource = CompanionExchange::SnapshotSource;

    struct Options
    {
        CompanionListener::Limits limits;
        CompanionListener::Endpoint endpoint;
        // Where the one line about a listener that could not start goes; the system log when empty.
        std::function<void(std::string_view)> log;
        // The computer's name; the operating system's when empty.
        std::function<std::optional<std::string>()> hostName;
    };

    // `source` runs on the main thread (through `main`) for every authorised snapshot request;
    // the settings (with their pairing code) outlive the publisher.
    CompanionPublisher(SnapshotSource source, platform::MainExecutor& main, CompanionSettings& settings,
                       platform::ServiceAdvertiser& advertiser, const platform::Clock& clock, Options options = {});
    // Withdraws the advertisement and closes the listener and every connection. The stored port
    // stays: the next run overwrites it once it listens.
    ~CompanionPublisher();
    CompanionPublisher(const CompanionPublisher&) = delete;
    CompanionPublisher& operator=(const CompanionPublisher&) = delete;

    // The stored setting: on when absent or not a Boolean.
    static bool isEnabled(const platform::UserDefaults& defaults);

    // start() when the settings' switch is on, else stop().
    void applyEnabledState();
    // Listens, advertises and stores the port, unless already listening. A listener that cannot be
    // made writes one line to the log and leaves everything as it was; nothing is retried.
    void start();
    // Stops listening (accepted connections finish on their own), withdraws the advertisement and
    // removes the stored port, also when nothing was listening.
    void stop();

private:
    CompanionSettings& m_settings;
    platform::ServiceAdvertiser& m_advertiser;
    Options m_options;
    std::unique_ptr<CompanionListener> m_listener;
    std::unique_ptr<platform::SerialQueue> m_queue;
    std::unique_ptr<CompanionExchange> m_exchange;
};

} // namespace tarnwick::companion
