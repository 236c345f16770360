#pragma once

// Everything the app model owns and asks: live limits, the history store, the Cursor reader, the
// dashboard calculator and the desktop. The application builds the real ones, tests fakes.
#include "model/CursorService.h"
#include "model/DashboardService.h"
#include "model/HistoryService.h"
#include "model/LimitsService.h"
#include "platform/desktop/Desktop.h"

#include <memory>

namespace tarnwick::app {

struct AppModelServices
{
    std::unique_ptr<LimitsService> limits;
    std::unique_ptr<HistoryService> history;
    std::unique_ptr<CursorService> cursor;
    std::unique_ptr<DashboardService> dashboard;
    std::unique_ptr<platform::Desktop> desktop;
};

} // namespace tarnwick::app
