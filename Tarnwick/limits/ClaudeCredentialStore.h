#pragma once

// Where the Claude usage client finds Claude Code's sign-in: the credentials file
// ~/.claude/.credentials.json (only ever read) and Claude Code's keyring items, in a fixed order,
// skipping items found dead or denied. Also writes a refreshed token back into the keyring item it
// came from. Owned by the usage client; keeps nothing between calls.
#include "limits/ClaudeCredentials.h"
#include "limits/DeadKeychainItems.h"
#include "limits/LimitsResult.h"
#include "platform/clock/Clock.h"
#include "platform/files/Paths.h"
#include "platform/secrets/Secrets.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::limits {

class ClaudeCredentialStore
{
public:
    // The service name, or prefix of the service name, of Claude Code's keyring items.
    static constexpr std::string_view keychainService = "Claude Code-credentials";
    static constexpr std::uint64_t maximumFileBytes = 1048576;

    struct Candidate
    {
        std::string service;
        platform::Date modified; // the distant past when the keyring does not say

        bool operator==(const Candidate&) const = default;
    };

    // `account` is the login user's name, the account of Claude Code's items.
    ClaudeCredentialStore(platform::Secrets& secrets, const platform::Paths& paths, const platform::Clock& clock,
                          std::string account);

    // The credential to use now: an unexpired credentials file; else the first keyring candidate
    // that reads, newest first, marking unreadable items dead and declined ones denied; else an
    // expired credentials file; else the failure of the last candidate tried, or
    // LimitsError::notSignedIn("Claude Code") when none was.
    LimitsResult<ClaudeCredentials> loadCredentials() const;

    // Claude Code's items, newest first (the keyring's order among equal dates); the plain service
    // alone when the keyring lists none or cannot be asked. Never empty.
    std::vector<Candidate> credentialServiceCandidates() const;

    // Reads one keyring item. Not found: notSignedIn("Claude Code"); another keyring failure:
    // LimitsError::keychain(status); data that is not JSON: the platform's JSON error; a document
    // without the tokens: invalidResponse("Claude credentials").
    LimitsResult<ClaudeCredentials> loadCredentials(const Candidate& candidate) const;

    // The credentials file, expired or not; nothing when it is missing, not a regular file,
    // larger than the cap, or not a credential document.
    std::optional<ClaudeCredentials> loadFileCredentials() const;

    // Stores a refreshed credential into the keyring item `original` came from, unless that item
    // was rotated meanwhile (its refresh token is no longer the one just spent). The item is
    // re-read by its reference, never found again by a search. The credentials file is never
    // written. Fails only when no "claudeAiOauth" object is left to update; keyring failures are
    // ignored, the new token then serving this fetch only.
    std::optional<LimitsError> writeBack(const ClaudeOAuthCredential& refreshed,
                                         const ClaudeCredentials& original) const;

    const DeadKeychainItems& deadItems() const { return m_deadItems; }
    std::filesystem::path credentialsFile() const { return m_home / ".claude" / ".credentials.json"; }

private:
    platform::Secrets& m_secrets;
    const platform::Clock& m_clock;
    std::filesystem::path m_home;
    DeadKeychainItems m_deadItems;
    std::string m_account;
};

} // namespace tarnwick::limits
