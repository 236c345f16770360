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

using Source = CompanionPairingCode::Source;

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
    m_keyringChanges = m_secrets.onChange([changed = m_keyringChanged] { changed->store(true); });
}

CompanionPairingCode::Reading CompanionPairingCode::lastReading() const
{
    const std::lock_guard lock(m_codeMutex);
    return m_reading;
}

void CompanionPairingCode::keep(std::optional<std::string> code, Source source, platform::KeyringStatus keyring)
{
    const std::lock_guard lock(m_codeMutex);
    if (code) {
        m_reading.code = std::move(*code);
        m_reading.source = source;
    }
    m_reading.keyring = std::move(keyring);
}

void CompanionPairingCode::noteKeyring(platform::KeyringStatus keyring)
{
    keep(std::nullopt, Source::unknown, std::move(keyring));
}

std::optional<std::string> CompanionPairingCode::codeToStore(bool& takenOver)
{
    takenOver = false;
    if (const auto current = lastReading(); current.source == Source::madeForRun)
        return current.code;
    if (const auto legacy = m_defaults.string(legacyDefaultsKey)) {
        if (isCode(*legacy)) {
            takenOver = true;
            return *legacy;
        }
        (void)m_defaults.remove(legacyDefaultsKey);
    }
    return draw();
}

CompanionPairingCode::Reading CompanionPairingCode::read(Asking asking)
{
    const bool quietly = asking == Asking::quietly;
    if (const auto current = lastReading(); current.source == Source::stored ||
                                         (current.source == Source::madeForRun && quietly && !m_keyringChanged->load()))
        return current;
    std::unique_lock sequence(m_mutex, std::defer_lock);
    if (quietly) {
        // The user's read or "New code" asks the keyring now, perhaps behind its prompt: a request
        // does not wait for that.
        if (!sequence.try_lock())
            return lastReading();
    } else {
        sequence.lock();
    }
    if (const auto current = lastReading(); current.source == Source::stored)
        return current;
    auto& secrets = quietly ? m_quietSecrets : m_secrets;
    m_keyringChanged->store(false);

    // The keyring first: a code it holds wins over one made for the run.
    auto stored = secrets.get(service, m_account);
    if (stored && isCode(stored->secret)) {
        keep(std::move(stored->secret), Source::stored, {});
        return lastReading();
    }
    if (!stored && stored.error().code != platform::SecretsStatus::itemNotFound) {
        const auto keyring = platform::KeyringStatus::of(stored.error());
        noteKeyring(keyring);
        const bool noKeyringAtAll = stored.error().code == platform::SecretsStatus::noService;
        // Locked, failing, or away for a while: it may hold the paired code, so none is made.
        if (!noKeyringAtAll || quietly || lastReading().source == Source::madeForRun)
            return lastReading();
        bool takenOver = false;
        auto code = codeToStore(takenOver);
        if (!code)
            return lastReading();
        // Left in the defaults when taken from there: a later run moves it to the keyring.
        keep(std::move(*code), Source::madeForRun, keyring);
        return lastReading();
    }

    // The keyring holds no code: the one made for the run, the older place's, or a new one goes there.
    bool takenOver = false;
    auto code = codeToStore(takenOver);
    if (!code)
        return lastReading();
    const auto saved = secrets.set(service, m_account, *code);
    if (!saved) {
        noteKeyring(platform::KeyringStatus::of(saved.error()));
        return lastReading();
    }
    if (takenOver)
        (void)m_defaults.remove(legacyDefaultsKey);
    keep(std::move(*code), Source::stored, {});
    return lastReading();
}

CompanionPairingCode::Renewal CompanionPairingCode::regenerate()
{
    // The code in use stays; what the keyring said is this renewal's, not the code's.
    const auto notMade = [this](const platform::Error& error) {
        auto reading = lastReading();
        reading.keyring = platform::KeyringStatus::of(error);
        return Renewal{Outcome::notMade, std::move(reading)};
    };
    const std::lock_guard lock(m_mutex);
    const auto before = lastReading();
    // Never stored over a code the keyring holds that nobody has seen.
    if (before.source != Source::stored) {
        auto stored = m_secrets.get(service, m_account);
        if (stored && isCode(stored->secret)) {
            const bool seen = stored->secret == before.code;
            keep(std::move(stored->secret), Source::stored, {});
            if (!seen)
                return {Outcome::foundStored, lastReading()};
        } else if (!stored && stored.error().code != platform::SecretsStatus::itemNotFound &&
                   stored.error().code != platform::SecretsStatus::noService) {
            // Locked, failing or away: it may hold the paired code.
            return notMade(stored.error());
        }
    }
    const auto code = draw();
    if (!code)
        return {Outcome::notMade, lastReading()};
    // A deliberate act, so the keyring is asked again even after it failed.
    const auto saved = m_secrets.set(service, m_account, *code);
    if (!saved && saved.error().code != platform::SecretsStatus::noService)
        return notMade(saved.error());
    if (m_defaults.value(legacyDefaultsKey))
        (void)m_defaults.remove(legacyDefaultsKey);
    keep(*code, saved ? Source::stored : Source::madeForRun,
         saved ? platform::KeyringStatus{} : platform::KeyringStatus::of(saved.error()));
    ++m_generation;
    return {Outcome::made, lastReading()};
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
