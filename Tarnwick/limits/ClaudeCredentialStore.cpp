#include "limits/ClaudeCredentialStore.h"

#include "limits/ClaudeCredentialDocument.h"
#include "platform/files/FileIO.h"

#include <algorithm>

namespace tarnwick::limits {
namespace {

using platform::SecretsStatus;

LimitsError notSignedIn()
{
    return LimitsError::notSignedIn("Claude Code");
}

bool isDeclined(const LimitsFailure& failure)
{
    const auto* error = failure.limitsError();
    const auto* keychain = error ? error->get<LimitsError::Keychain>() : nullptr;
    return keychain &&
           (keychain->status == SecretsStatus::authorizationFailed || keychain->status == SecretsStatus::userCanceled);
}

bool isUnreadable(const LimitsFailure& failure)
{
    const auto* error = failure.limitsError();
    return error && error->kind() == LimitsError::Kind::invalidResponse;
}

} // namespace

ClaudeCredentialStore::ClaudeCredentialStore(platform::Secrets& secrets, const platform::Paths& paths,
                                             const platform::Clock& clock, std::string account)
    : m_secrets(secrets), m_clock(clock), m_home(paths.home), m_deadItems(paths.supportDir),
      m_account(std::move(account))
{
}

LimitsResult<ClaudeCredentials> ClaudeCredentialStore::loadCredentials() const
{
    const auto file = loadFileCredentials();
    if (file && file->oauth.expiresAt > m_clock.now())
        return *file;

    LimitsFailure pending = notSignedIn();
    for (const auto& candidate : credentialServiceCandidates()) {
        if (DeadKeychainItems::skips(m_deadItems.load(), candidate.service, candidate.modified))
            continue;
        auto item = loadCredentials(candidate);
        if (item)
            return item;
        if (isUnreadable(item.error())) {
            m_deadItems.markDead(candidate.service, candidate.modified);
            pending = LimitsError::invalidResponse("Claude credentials");
        } else if (isDeclined(item.error())) {
            m_deadItems.markDenied(candidate.service);
            pending = item.error();
        } else {
            // Not found, a transient keyring failure, or data that is not JSON: tried again next time.
            pending = item.error();
        }
    }
    if (file)
        return *file;
    return pending;
}

std::vector<ClaudeCredentialStore::Candidate> ClaudeCredentialStore::credentialServiceCandidates() const
{
    std::vector<Candidate> candidates;
    if (const auto listed = m_secrets.list(keychainService, m_account)) {
        for (const auto& listing : *listed) {
            if (listing.service.starts_with(keychainService))
                candidates.push_back({listing.service, listing.modified.value_or(platform::Date::distantPast())});
        }
    }
    if (candidates.empty())
        return {{std::string(keychainService), platform::Date::distantPast()}};
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.modified > b.modified; });
    return candidates;
}

LimitsResult<ClaudeCredentials> ClaudeCredentialStore::loadCredentials(const Candidate& candidate) const
{
    auto stored = m_secrets.get(candidate.service, m_account);
    if (!stored) {
        if (SecretsStatus::isAbsence(stored.error().code))
            return notSignedIn();
        return LimitsError::keychain(static_cast<std::int32_t>(stored.error().code));
    }
    if (stored->reference.empty())
        return LimitsError::invalidResponse("Claude credentials");
    auto oauth = parseClaudeCredentialDocument(stored->secret);
    if (!oauth)
        return oauth.error();
    return ClaudeCredentials{
        std::move(stored->secret), std::move(*oauth),  std::move(stored->reference),
        candidate.service,         candidate.modified,
    };
}

std::optional<ClaudeCredentials> ClaudeCredentialStore::loadFileCredentials() const
{
    auto bytes = platform::readBoundedFile(credentialsFile(), maximumFileBytes);
    if (!bytes)
        return std::nullopt;
    auto oauth = parseClaudeCredentialDocument(*bytes);
    if (!oauth)
        return std::nullopt;
    return ClaudeCredentials{std::move(*bytes), std::move(*oauth), std::nullopt, std::nullopt, std::nullopt};
}

std::optional<LimitsError> ClaudeCredentialStore::writeBack(const ClaudeOAuthCredential& refreshed,
                                                            const ClaudeCredentials& original) const
{
    if (!original.itemReference)
        return std::nullopt;

    std::string document = original.document;
    if (auto current = m_secrets.read(*original.itemReference)) {
        if (const auto stored = parseClaudeCredentialDocument(*current)) {
            // Claude Code rotated the token itself meanwhile: its item is newer than ours.
            if (stored->refreshToken != original.oauth.refreshToken)
                return std::nullopt;
            document = std::move(*current);
        }
    }
    const auto rewritten = rewriteClaudeCredentialDocument(document, refreshed);
    if (!rewritten)
        return LimitsError::invalidResponse("Claude credentials");
    (void)m_secrets.update(*original.itemReference, *rewritten);
    return std::nullopt;
}

} // namespace tarnwick::limits
