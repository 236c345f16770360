#pragma once

// Companion sync as the settings card and the publisher share it: the switch and the port listened
// on (in the user defaults, and in memory for this run), whether the advertisement is registered,
// and the pairing code, which is read (and replaced) on a worker of its own, since the keyring may
// take as long as a person answering its prompt. One instance, owned by the shell and shared with
// the publisher and the dashboard's views; the switch, the port and the handlers on the main thread.
#include "companion/CompanionPairingCode.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/discovery/ServiceAdvertiser.h"
#include "platform/dispatch/MainExecutor.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/observe/Signal.h"

#include <atomic>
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
        enum class Renewal
        {
            none,        // a read, not "New code"
            made,        // "New code" made the code shown
            notMade,     // "New code" made none; `keyring` says why
            foundStored, // "New code" found the keyring holding a code not shown before: it is shown
        };

        std::string code;                    // empty when none is known
        CompanionPairingCode::Source source = CompanionPairingCode::Source::unknown;
        platform::KeyringStatus keyring; // prompting while its prompt for the user's action is open
        Renewal renewal = Renewal::none;

        // No keyring could keep the code.
        bool lastsUntilQuit() const { return source == CompanionPairingCode::Source::madeForRun; }
        bool operator==(const Pairing&) const = default;
    };

    // `main` and everything given by reference outlive the settings.
    CompanionSettings(platform::UserDefaults& defaults, CompanionPairingCode& pairingCode, platform::MainExecutor& main,
                      platform::ServiceAdvertiser* advertiser = nullptr);
    // Finishes the reads and replacements already asked for.
    ~CompanionSettings();
    CompanionSettings(const CompanionSettings&) = delete;
    CompanionSettings& operator=(const CompanionSettings&) = delete;

    // The switch: on when the key is absent or not a Boolean; off for the rest of the run once
    // turned off, even when that could not be saved.
    bool isEnabled() const;
    // Stores the switch. When that fails the stored value stays and saveProblem() says why; "off"
    // takes effect for this run all the same.
    void setEnabled(bool on);
    // Why the last change of the switch could not be saved; absent after one that was.
    const std::optional<std::string>& saveProblem() const { return m_saveProblem; }
    // The port the publisher listens on; 0 while it does not. What this run's publisher recorded,
    // else what the defaults hold (another copy's).
    std::int64_t port() const;
    // The publisher's: where it listens now (0: nowhere), kept in memory and in the defaults.
    void recordPort(std::int64_t port);
    // Whether the service is registered on the network now, and under which name, or why not.
    platform::ServiceAdvertiser::Status advertisement() const;
    // `changed` runs on the main thread after each change of advertisement(); replaces the one
    // set before (the card shown last follows it).
    void onAdvertisementChange(std::function<void()> changed);

    CompanionPairingCode& pairingCode() { return m_pairingCode; }

    // Reads the code (making one when none exists) and the computer's name, for the user, who may
    // be asked to unlock the keyring; `done` runs on the main thread.
    void readPairing(std::function<void(Pairing)> done);
    // Replaces the code with a new one (may prompt), and gives the code in use after it.
    void renewPairing(std::function<void(Pairing)> done);
    // `changed` gets the pairing read again, quietly (never a prompt), each time the keyring may
    // answer differently: a keyring made, unlocked or locked, the service come or gone, a prompt
    // closed. Replaces the one set before; none: nothing is read.
    void onPairingChange(std::function<void(Pairing)> changed);

private:
    Pairing pairing(CompanionPairingCode::Asking asking);
    void readAgainQuietly();

    platform::UserDefaults& m_defaults;
    CompanionPairingCode& m_pairingCode;
    platform::MainExecutor& m_main;
    platform::ServiceAdvertiser* m_advertiser;
    std::shared_ptr<std::function<void()>> m_advertisementChanged = std::make_shared<std::function<void()>>();
    std::shared_ptr<std::function<void(Pairing)>> m_pairingChanged = std::make_shared<std::function<void(Pairing)>>();
    bool m_offForThisRun = false;
    std::optional<std::int64_t> m_port; // recorded by this run's publisher
    std::optional<std::string> m_saveProblem;
    // Main-thread jobs check it before touching the settings.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    platform::Connection m_keyringChanges;
    std::shared_ptr<std::atomic<bool>> m_rereadQueued = std::make_shared<std::atomic<bool>>(false);
    // Last, so its jobs finish while what they use still exists.
    std::unique_ptr<platform::SerialQueue> m_queue;
};

} // namespace tarnwick::companion
