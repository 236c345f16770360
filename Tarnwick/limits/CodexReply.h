#pragma once

// Reading the replies of the Codex app-server: its JSON-RPC errors and the rate-limit result that
// becomes the Codex snapshot.
#include "limits/LimitsError.h"
#include "limits/LimitsResult.h"
#include "limits/ProviderSnapshot.h"
#include "platform/clock/Date.h"

#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>

namespace tarnwick::limits {

// A reply's "error" object: notSignedIn("Codex") when its "message" speaks of auth, login, sign-in
// or being unauthorized (in any letter case), else process("Codex: " + the message as received);
// without a text message, "Codex returned an error" stands in for it.
LimitsError codexRpcError(simdjson::dom::object error);

// The result of "account/rateLimits/read" as the Codex snapshot: the windows of the "codex" entry
// of "rateLimitsByLimitId" (else of "rateLimits") titled "All models · …", then those of every
// other entry titled by its limit name, highest used percentage first. notSignedIn("Codex") when
// the result holds no limits object.
LimitsResult<ProviderSnapshot> codexSnapshot(simdjson::dom::object result, platform::Date now);

// The plan label for a "planType" text; absent or empty gives "Subscription".
std::string codexPlanText(std::optional<std::string_view> planType);

// The title suffix for a "windowDurationMins" value: "session" up to 360 minutes, whole hours
// ("8h") up to 1199, "day" up to 8999, "week" beyond; "ongoing" when absent, not finite or out
// of range.
std::string codexWindowSuffix(std::optional<double> windowDurationMins);

// A limit's label for its window titles: "GPT-5.3-Codex-" and "codex_" removed, "_" as spaces,
// each word capitalised ("codex_bengalfox" → "Bengalfox").
std::string codexLimitLabel(std::string_view label);

} // namespace tarnwick::limits
