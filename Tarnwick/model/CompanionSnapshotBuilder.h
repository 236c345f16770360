#pragma once

// Turns the app model's current state into the companion document. Stateless; main thread only,
// since it reads the model's published state. Nothing is cached between requests.
#include "companion/CompanionSnapshot.h"
#include "model/AppModel.h"
#include "platform/clock/Date.h"

#include <optional>
#include <string>

namespace tarnwick::companion::CompanionSnapshotBuilder {

// At the model's current time, with the host's localised name.
CompanionSnapshot build(const app::AppModel& model);
// At `now`, with `hostName` as the device name ("Mac" when there is none).
CompanionSnapshot build(const app::AppModel& model, platform::Date now, const std::optional<std::string>& hostName);

} // namespace tarnwick::companion::CompanionSnapshotBuilder
