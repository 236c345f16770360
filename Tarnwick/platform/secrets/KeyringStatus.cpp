#include "platform/secrets/KeyringStatus.h"

namespace tarnwick::platform {

KeyringStatus KeyringStatus::of(const Error& error)
{
    switch (error.code) {
    case SecretsStatus::itemNotFound:
        return {};
    case SecretsStatus::noService:
    case SecretsStatus::serviceAway:
        return {KeyringState::absent, error.code, error.message};
    case SecretsStatus::interactionNotAllowed:
    case SecretsStatus::userCanceled:
    case SecretsStatus::authorizationFailed:
        return {KeyringState::locked, error.code, error.message};
    default:
        return {KeyringState::failed, error.code, error.message};
    }
}

} // namespace tarnwick::platform
