#pragma once

// The pairing code a companion must present to read the snapshot: six digits (leading zeros
// kept) in the keyring under the service "com.quillmoor.tarnwick.companion.pairing-code" and the
// login user's account, made on first use. Without a Secret Service the code lives in memory for
// the rest of the process, so the settings card and the server agree; it is never written to the
// defaults or any other file. A keyring that is locked, or does not answer, may hold the paired
// code: none is made then, and the next read asks again. Once known, the code is kept in memory,
// so only the first good read (and "New code") reaches the keyring. A read asked for quietly (a
// companion's request) goes through a keyring that never prompts, so only the user's own actions
// can make the keyring ask to be unlocked. One instance, owned by start-up code and shared by
// reference; safe from any thread.
#include "platform/core/SecureRandom.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/LoginUser.h"
#include "platform/secrets/Secrets.h"

#include <atomic>
#include <cstdint>
#include <functional>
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

    // What the keyring answered last.
    enum class Keyring
    {
        open,    // it answered
        missing, // no Secret Service: the code lives in memory
        locked,  // locked, and no prompt unlocked it
        silent,  // it did not answer in time
        failed,  // it answered with an error
    };

    // The code in use, or why there is none.
    struct Reading
    {
        std::string code; // empty when there is none
        Keyring keyring = Keyring::open;
        std::string reason; // the keyring's own words when it failed

        // No code because the keyring could not be asked; it may hold the paired one.
        bool waitsForKeyring() const
        {
            return code.empty() && keyring != Keyring::open && keyring != Keyring::missing;
        }
        bool operator==(const Reading&) const = default;
    };

    using Asking = platform::SecretsAsking;

    // The current code. Until one is known each call asks the keyring: a stored code is the code;
    // when the keyring has none (or no Secret Service exists) a six-character code of the legacy
    // defaults key is taken over, else a new one made, and stored. Later calls answer from memory,
    // except that a code kept in memory only is offered to a keyring again when the user asks.
    // Empty when the keyring is locked or no random number could be drawn.
    Reading read(Asking asking);
    std::string current() { return read(Asking::byTheUser).code; }
    // The code in use lives only in this process (no keyring could keep it): it changes at the
    // next start.
    bool isKeptInMemoryOnly() const;

    // What "New code" did, and the code in use after it.
    struct Renewal
    {
        bool made = false;
        Reading reading;
    };

    // Replaces the code with a newly made one (dropping the legacy key) and counts a generation;
    // may prompt. Not made, with the code as it was, when the keyring is locked, fails or does not
    // answer (it may still hold the old code, which would come back at the next start) or no
    // number was drawn.
    Renewal regenerate();

    // Calls `changed`, on any thread, whenever the keyring may answer differently (Secrets::onChange).
    platform::Connection onKeyringChange(std::function<void()> changed)
    {
        return m_secrets.onChange(std::move(changed));
    }

    // Changes with every regenerate() that made a code, so holders of per-code state know to drop it.
    std::uint64_t generation() const { return m_generation.load(); }

    // True when `presented` equals `code`, compared in constant time for codes of one length;
    // an empty code matches nothing.
    static bool matches(std::string_view presented, std::string_view code);

private:
    std::optional<std::string> draw();
    // The code in use, once known.
    std::optional<Reading> known() const;
    void keep(std::string code, bool inMemoryOnly);

    platform::Secrets& m_secrets;
    platform::Secrets& m_quietSecrets;
    platform::UserDefaults& m_defaults;
    const std::string m_account;
    const RandomWord m_random;

    std::mutex m_mutex; // one keyring sequence (read or make, replace) at a time
    mutable std::mutex m_codeMutex;
    std::optional<std::string> m_code; // the code in use, once read or made; written under both
    bool m_inMemoryOnly = false;       // no keyring could keep m_code
    std::atomic<std::uint64_t> m_generation{0};
};

} // namespace tarnwick::companion
