#include "companion/CompanionPairingCode.h"

#include <simdjson.h>

namespace tarnwick::companion {
namespace {

constexpr std::uint32_t codeCount = 1'000'000;

// Exactly six characters of UTF-8 text.
bool isCode(std::string_view text)
{
    if (text.size() < 6 || text.size() > 24 || !simdjson::validate_utf8(text.data(), text.size()))
        return false;
    std::size_t characters = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    }
    return characters == 6;
}

// The keyring answered that it holds no such item, or no Secret Service exists.
bool isAbsent(const platform::Error& error)
{
    return error.code == platform::SecretsStatus::itemNotFound;
}

using Keyring = CompanionPairingCode::Keyring;

Keyring keyringOf(const platform::Error& error)
{
    switch (error.code) {
    case platform::SecretsStatus::itemNotFound:
        return Keyring::missing;
    case platform::SecretsStatus::interactionNotAllowed:
    case platform::SecretsStatus::userCanceled:
    case platform::SecretsStatus::authorizationFailed:
        return Keyring::locked;
    case platform::SecretsStatus::timedOut:
        return Keyring::silent;
    default:
        return Keyring::failed;
    }
}

CompanionPairingCode::Reading unreadable(std::string code, const platform::Error& error)
{
    return {std::move(code), keyringOf(error), error.message};
}

std::string sixDigits(std::uint32_t value)
{
    std::string code(6, '0');
    for (int i = 5; i >= 0; --i) {
        code[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return code;
}

} // namespace

CompanionPairingCode::CompanionPairingCode(platform::Secrets& secrets, platform::UserDefaults& defaults,
                                           std::string account, RandomWord random, platform::Secrets* quietSecrets)
    : m_secrets(secrets), m_quietSecrets(quietSecrets ? *quietSecrets : secrets), m_defaults(defaults),
      m_account(std::move(account)), m_random(std::move(random))
{
}

std::optional<CompanionPairingCode::Reading> CompanionPairingCode::known() const
{
    const std::lock_guard lock(m_codeMutex);
    if (!m_code)
        return std::nullopt;
    return Reading{*m_code, m_inMemoryOnly ? Keyring::missing : Keyring::open};
}

void CompanionPairingCode::keep(std::string code, bool inMemoryOnly)
{
    const std::lock_guard lock(m_codeMutex);
    m_code = std::move(code);
    m_inMemoryOnly = inMemoryOnly;
}

CompanionPairingCode::Reading CompanionPairingCode::read(Asking asking)
{
    std::unique_lock sequence(m_mutex, std::defer_lock);
    if (asking == Asking::quietly) {
        if (auto reading = known())
            return *reading;
        // The user's read or "New code" asks the keyring now, perhaps behind its prompt: a request
        // does not wait for that.
        if (!sequence.try_lock())
            return {{}, Keyring::locked, "The keyring is being asked for the user"};
    } else {
        sequence.lock();
    }
    auto& secrets = asking == Asking::quietly ? m_quietSecrets : m_secrets;
    if (m_code && m_inMemoryOnly && asking == Asking::byTheUser) {
        // A keyring may have come since: it keeps this same code from now on.
        if (const auto saved = secrets.set(service, m_account, *m_code); saved)
            keep(*m_code, false);
        else if (!isAbsent(saved.error()))
            return unreadable(*m_code, saved.error());
    }
    if (auto reading = known())
        return *reading;

    auto stored = secrets.get(service, m_account);
    if (stored && isCode(stored->secret)) {
        keep(std::move(stored->secret), false);
        return *known();
    }
    // Locked, dismissed, failing or not answering: the keyring may hold the paired code.
    if (!stored && !isAbsent(stored.error()))
        return unreadable({}, stored.error());

    // The older place: taken over once it is safely in the keyring, dropped when it is no code.
    std::optional<std::string> code;
    bool takenOver = false;
    if (const auto legacy = m_defaults.string(legacyDefaultsKey)) {
        if (isCode(*legacy)) {
            code = *legacy;
            takenOver = true;
        } else {
            (void)m_defaults.remove(legacyDefaultsKey);
        }
    }
    if (!code)
        code = draw();
    if (!code)
        return {};
    bool inMemoryOnly = false;
    if (const auto saved = secrets.set(service, m_account, *code); saved) {
        if (takenOver)
            (void)m_defaults.remove(legacyDefaultsKey);
    } else if (isAbsent(saved.error())) {
        // No Secret Service. Left in the defaults when taken from there: a later run moves it to the keyring.
        inMemoryOnly = true;
    } else {
        return unreadable({}, saved.error());
    }
    keep(*code, inMemoryOnly);
    return *known();
}

bool CompanionPairingCode::isKeptInMemoryOnly() const
{
    const std::lock_guard lock(m_codeMutex);
    return m_inMemoryOnly;
}

CompanionPairingCode::Renewal CompanionPairingCode::regenerate()
{
    const std::lock_guard lock(m_mutex);
    const auto code = draw();
    if (!code)
        return {false, {m_code.value_or(""), m_inMemoryOnly ? Keyring::missing : Keyring::open}};
    // A deliberate act, so the keyring is asked again even after it failed.
    const auto saved = m_secrets.set(service, m_account, *code);
    if (!saved && !isAbsent(saved.error()))
        return {false, unreadable(m_code.value_or(""), saved.error())};
    if (m_defaults.value(legacyDefaultsKey))
        (void)m_defaults.remove(legacyDefaultsKey);
    keep(*code, !saved);
    ++m_generation;
    return {true, {*code, m_inMemoryOnly ? Keyring::missing : Keyring::open}};
}

bool CompanionPairingCode::matches(std::string_view presented, std::string_view code)
{
    if (code.empty() || presented.size() != code.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < code.size(); ++i)
        difference |= static_cast<unsigned char>(presented[i] ^ code[i]);
    return difference == 0;
}

std::optional<std::string> CompanionPairingCode::draw()
{
    const auto value = platform::uniformBelow(codeCount, m_random);
    if (!value)
        return std::nullopt;
    return sixDigits(*value);
}

} // namespace tarnwick::companion
