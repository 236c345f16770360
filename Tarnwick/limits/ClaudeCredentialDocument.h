#pragma once

// Claude Code's stored credential document, the same in a keyring item and in the credentials
// file: a JSON object whose "claudeAiOauth" object holds the tokens, an expiry in milliseconds
// since 1970, scopes, the subscription type and the rate-limit tier. Members this program does
// not know are kept as they are when the document is rewritten.
#include "limits/ClaudeOAuthCredential.h"
#include "limits/LimitsResult.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::limits {

// The credential in `document`. Not JSON: a platform error (domain "json"). Not an object with a
// "claudeAiOauth" object holding string "accessToken" and "refreshToken":
// LimitsError::invalidResponse("Claude credentials"). A missing or non-numeric "expiresAt" reads
// as 1970 (expired); missing or mistyped optional members read as empty.
LimitsResult<ClaudeOAuthCredential> parseClaudeCredentialDocument(std::string_view document);

// `document` as compact JSON with the credential's tokens, expiry (whole milliseconds, the fraction
// cut off) and scopes set in its "claudeAiOauth" object; every other member stays. Nothing when
// the document is not JSON, has no "claudeAiOauth" object, or the expiry is out of range.
std::optional<std::string> rewriteClaudeCredentialDocument(std::string_view document,
                                                           const ClaudeOAuthCredential& credential);

} // namespace tarnwick::limits
