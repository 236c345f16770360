#pragma once

// What the settings card reads and changes of companion sync: the switch and the advertised port in
// the user defaults, whether the advertisement is registered, and the pairing code with the
// computer's name, which are read (and the code replaced) on a worker of their own, since the
// keyring may take seconds to answer. One instance, owned by the shell and shared with the
// dashboard's views; the pairing code and the advertiser are the publisher's.
#include "companion/CompanionPairingCode.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/discovery/ServiceAdvertiser.h"
#include "platform/dispatch/MainExecutor.h"
#include "platform/dispatch/SerialQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick::companion {

class CompanionSettings
{
public:
    // What the card shows of the pairing.
    struct Pairing
    {
        std::string code;                    // empty when none could be made
        std::optional<std::string> hostName; // absent when the computer has no name
        bool lastsUntilQuit = false;         // the keyring could not keep the code

        bool operator==(const Pairing&) const = default;
    };

    using HostName = std::function<std::optional<std::string>()>;

    // `main` and everything given by reference outlive the settings; `hostName` defaults to the
    // computer's name as the operating system gives it.
    CompanionSettings(platform::UserDefaults& defaults, CompanionPairingCode& pairingCode, platform::MainExecutor& main,
                      HostName hostName = {}, platform::ServiceAdvertiser* advertiser = nullptr);
    // Finishes the reads and replacements already asked for.
    ~CompanionSettings();
    CompanionSettings(const CompanionSettings&) = delete;
    CompanionSettings& operator=(const CompanionSettings&) = delete;

    // The switch: on when the key is absent or not a Boolean.
    bool isEnabled() const;
    void setEnabled(bool on);
    // The port the publisher listens on; 0 while it does not.
    std::int64_t port() const;
    // Whether the service is registered on the network now, and under which name, or why not.
    platform::ServiceAdvertiser::Status advertisement() const;
    // `changed` runs on the main thread after each change of advertisement(); replaces the one
    // set before (the card shown last follows it).
    void onAdvertisementChange(std::function<void()> changed);

    CompanionPairingCode& pairingCode() { return m_pairingCode; }

    // Reads the code (making one when none exists) and the computer's name; `done` runs on the main
    // thread.
    void readPairing(std::function<void(Pairing)> done);
    // Replaces the code with a new one, then reads as above.
    void renewPairing(std::function<void(Pairing)> done);

private:
    Pairing pairing();

    platform::UserDefaults& m_defaults;
    CompanionPairingCode& m_pairingCode;
    platform::MainExecutor& m_main;
    HostName m_hostName;
    platform::ServiceAdvertiser* m_advertiser;
    std::shared_ptr<std::function<void()>> m_advertisementChanged = std::make_shared<std::function<void()>>();
    // Last, so its jobs finish while what they use still exists.
    std::unique_ptr<platform::SerialQueue> m_queue;
};

} // namespace tarnwick::companion
