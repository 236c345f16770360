#pragma once

// A Secret Service proxy that tells a keyring call when the keyring shows a prompt for it and when
// the prompt closes, so its callers wait for a person without a deadline of ours. Private to
// LibsecretSecrets.
#include "platform/secrets/KeyringGate.h"

#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

namespace tarnwick::platform {

// The proxy's type, for secret_service_open(); a subclass of SECRET_TYPE_SERVICE.
GType promptReportingServiceType();

// Prompts of `service` (made with the type above) are reported to `call`, which outlives it.
void reportPromptsTo(SecretService* service, KeyringGate::Call& call);

} // namespace tarnwick::platform
