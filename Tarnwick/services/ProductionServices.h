#pragma once

// The real services of the interactive application's model: the usage coordinator with its
// clients, deals engine and notifications; the history store; the Cursor reader; the dashboard
// calculator; the freedesktop desktop services. Call on the main thread.
#include "model/AppModelServices.h"
#include "platform/clock/Clock.h"
#include "platform/dispatch/MainExecutor.h"
#include "platform/files/Paths.h"

#include <memory>

namespace tarnwick::app {

std::unique_ptr<HistoryService> storeHistory(const platform::Paths& paths, const platform::Clock& clock);
std::unique_ptr<CursorService> cursorReader(const platform::Paths& paths);
std::unique_ptr<DashboardService> dashboardCalculator();

AppModelServices productionServices(const platform::Paths& paths, platform::MainExecutor& main,
                                    const platform::Clock& clock);

} // namespace tarnwick::app
