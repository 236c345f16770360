#pragma once

// The pairing code a companion must present to read the snapshot: six digits (leading zeros
// kept) in the keyring under the service "com.quillmoor.tarnwick.companion.pairing-code" and the
// login user's account, made on first use. While the keyring is missing, locked or refusing, the
// code lives in memory for the rest of the process, so the settings card and the server agree; it
// is never written to the defaults or any other file. Once known, the code is kept in memory, so
// only the first read (and "New code") reaches the keyring. One instance, owned by start-up code
// and shared by reference; safe from any thread.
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

    // The current code. The first call reads it from the keyring; without a stored code it takes
    // over a six-character code of the legacy defaults key, else makes a new one, and stores it.
    // Later calls answer from memory. Empty only when no random number could be drawn.
    std::string current();
    // The code in use lives only in this process (the keyring could not keep it): it changes at
    // the next start.
    bool isKeptInMemoryOnly() const;

    // Replaces the code with a newly made one (dropping the legacy key) and counts a generation.
    void regenerate();

    // Changes with every regenerate(), so holders of per-code state know to drop it.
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
    bool m_inMemoryOnly = false;       // the keyring could not keep m_code
    std::atomic<std::uint64_t> m_generation{0};
};

} // namespace tarnwick::companion
