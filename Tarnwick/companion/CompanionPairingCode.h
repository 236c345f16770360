#pragma once

// The pairing code a companion must present to read the snapshot: six digits (leading zeros
// kept) in the keyring under the service "com.quillmoor.tarnwick.companion.pairing-code" and the
// login user's account, made on first use. Without a Secret Service the code lives in memory for
// the rest of the process, so the settings card and the server agree; it is never written to the
// defaults or any other file. A keyring that is locked, or does not answer, may hold the paired
// code: none is made then, and the next read asks again. Once known, the code is kept in memory,
// so only the first good read (and "New code") reaches the keyring. One instance, owned by
// start-up code and shared by reference; safe from any thread.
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

    CompanionPairingCode(platform::Secrets& secrets, platform::UserDefaults& defaults,
                         std::string account = platform::loginUserName(),
                         RandomWord random = platform::secureRandomWord);

    // The code in use, or why there is none.
    struct Reading
    {
        std::string code;           // empty when there is none
        bool keyringLocked = false; // the keyring is locked or did not answer; the next read asks again
    };

    // The current code. Until one is known each call asks the keyring: a stored code is the code;
    // when the keyring has none (or no Secret Service exists) a six-character code of the legacy
    // defaults key is taken over, else a new one made, and stored. Later calls answer from memory.
    // Empty when the keyring is locked or no random number could be drawn.
    Reading read();
    std::string current() { return read().code; }
    // The code in use lives only in this process (no keyring could keep it): it changes at the
    // next start.
    bool isKeptInMemoryOnly() const;

    // Replaces the code with a newly made one (dropping the legacy key) and counts a generation.
    // False, with the code as it was, when the keyring is locked or does not answer (it may
    // still hold the old code, which would come back at the next start) or no number was drawn.
    bool regenerate();

    // Calls `unlocked`, on any thread, after the keyring was unlocked through its prompt.
    platform::Connection onUnlock(std::function<void()> unlocked) { return m_secrets.onUnlock(std::move(unlocked)); }

    // Changes with every regenerate() that made a code, so holders of per-code state know to drop it.
    std::uint64_t generation() const { return m_generation.load(); }

    // True when `presented` equals `code`, compared in constant time for codes of one length;
    // an empty code matches nothing.
    static bool matches(std::string_view presented, std::string_view code);

private:
    std::optional<std::string> draw();

    platform::Secrets& m_secrets;
    platform::UserDefaults& m_defaults;
    const std::string m_account;
    const RandomWord m_random;

    mutable std::mutex m_mutex;
    std::optional<std::string> m_code; // the code in use, once read or made
    bool m_inMemoryOnly = false;       // no keyring could keep m_code
    std::atomic<std::uint64_t> m_generation{0};
};

} // namespace tarnwick::companion
