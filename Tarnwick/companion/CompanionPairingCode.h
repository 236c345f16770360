#pragma once

// The pairing code a companion must present to read the snapshot: six digits (leading zeros
// kept) in the keyring under the service "com.quillmoor.tarnwick.companion.pairing-code" and the
// login user's account, made on first use. Where the code in use comes from is its Source: the
// keyring, this run alone (no keyring exists at all: made only when the user asks, never written
// to the defaults or any other file), or unknown (the keyring is locked, failing, or away for a
// while, and may hold the paired code: none is made then). A code the keyring holds always wins
// over one made for the run, and nothing is ever stored over a code the keyring holds that was not
// read first. Once read from the keyring the code is kept in memory. A read asked for quietly (a
// companion's request) goes through a keyring that never prompts, so only the user's own actions
// can make the keyring ask to be unlocked. One instance, owned by start-up code and shared by
// reference; safe from any thread.
#include "platform/core/SecureRandom.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/KeyringStatus.h"
#include "platform/secrets/LoginUser.h"
#include "platform/secrets/Secrets.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::companion {

class CompanionPairingCode
{
public:
    static constexpr std::string_view service = "com.quillmoor.tarnwick.companion.pairing-code";
    // Where older installations kept the code; read only to take it over once.
    static constexpr std::string_view legacyDefaultsKey = "companionPairingToken";

    using RandomWord = std::function<std::optional<std::uint32_t>()>;

    // `secrets` may prompt and serves the user's actions; `quietSecrets` never prompts and serves
    // the rest (absent: `secrets` serves both).
    CompanionPairingCode(platform::Secrets& secrets, platform::UserDefaults& defaults,
                         std::string account = platform::loginUserName(),
                         RandomWord random = platform::secureRandomWord, platform::Secrets* quietSecrets = nullptr);

    // Where the code in use comes from.
    enum class Source
    {
        stored,     // read from the keyring, or stored there
        madeForRun, // no keyring exists: it lasts until the program quits
        unknown,    // none yet: the keyring could not be asked, and may hold the paired code
    };

    // The code in use, where it comes from, and what the keyring answered last.
    struct Reading
    {
        std::string code; // empty while unknown
        Source source = Source::unknown;
        platform::KeyringStatus keyring;

        // No code to compare with: a companion is asked to come back.
        bool waitsForKeyring() const { return code.empty(); }
        bool operator==(const Reading&) const = default;
    };

    using Asking = platform::SecretsAsking;

    // The current code. Until the keyring gave one, each call asks it (a code made for the run is
    // asked for again only by the user, or after the keyring changed): a stored code is the code;
    // when the keyring holds none, the code made for the run, else a six-character code of the
    // legacy defaults key taken over, else a new one, is stored. With no keyring at all the user's
    // read makes a code for the run; a quiet one makes none. Empty when the keyring cannot be
    // asked, or no random number could be drawn.
    Reading read(Asking asking);
    std::string current() { return read(Asking::byTheUser).code; }
    // What the last read found, without asking the keyring.
    Reading lastReading() const;

    // What "New code" did.
    enum class Outcome
    {
        made,        // a new code is in use
        notMade,     // the keyring could not take it (or no number was drawn): the code stays
        foundStored, // the keyring held a code that was not read before: it is the code now
    };
    struct Renewal
    {
        Outcome outcome = Outcome::notMade;
        Reading reading; // the code in use after it
    };

    // Replaces the code with a newly made one (dropping the legacy key) and counts a generation;
    // may prompt. A code not read from the keyring yet is looked for first, and kept when found.
    Renewal regenerate();

    // Calls `changed`, on any thread, whenever the keyring may answer differently (Secrets::onChange).
    platform::Connection onKeyringChange(std::function<void()> changed)
    {
        return m_secrets.onChange(std::move(changed));
    }
    // Whether the keyring shows a prompt for one of the user's actions now.
    bool isPrompting() const { return m_secrets.isPrompting(); }

    // Changes with every regenerate() that made a code, so holders of per-code state know to drop it.
    std::uint64_t generation() const { return m_generation.load(); }

    // True when `presented` equals `code`, compared in constant time for codes of one length;
    // an empty code matches nothing.
    static bool matches(std::string_view presented, std::string_view code);

private:
    std::optional<std::string> draw();
    // The code in use and what the keyring said; the code stays when `code` is absent.
    void keep(std::optional<std::string> code, Source source, platform::KeyringStatus keyring);
    void noteKeyring(platform::KeyringStatus keyring);
    // The stored code, or a six-character code the legacy defaults key holds, or a new one.
    std::optional<std::string> codeToStore(bool& takenOver);

    platform::Secrets& m_secrets;
    platform::Secrets& m_quietSecrets;
    platform::UserDefaults& m_defaults;
    const std::string m_account;
    const RandomWord m_random;

    std::mutex m_mutex; // one keyring sequence (read or make, replace) at a time
    mutable std::mutex m_codeMutex;
    Reading m_reading; // written under both
    // The keyring changed since it was last asked: a code made for the run is checked against it.
    std::shared_ptr<std::atomic<bool>> m_keyringChanged = std::make_shared<std::atomic<bool>>(false);
    std::atomic<std::uint64_t> m_generation{0};
    platform::Connection m_keyringChanges;
};

} // namespace tarnwick::companion
