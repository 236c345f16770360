#pragma once

// The app model's reader of the Cursor editor's activity. Blocking; any thread.
#include "analytics/CursorActivity.h"
#include "platform/clock/Date.h"

#include <optional>

namespace tarnwick::app {

class CursorService
{
public:
    virtual ~CursorService() = default;

    virtual std::optional<analytics::CursorActivity> read(platform::Date now) const = 0;
};

} // namespace tarnwick::app
