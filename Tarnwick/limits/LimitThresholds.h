#pragma once

// The percentages left at or below which a limit is low (caution) and critical. The tray meter, the
// quick panel, the dashboard's chips, the companion document and the notifications decide by these.
namespace tarnwick::limits {

inline constexpr double cautionRemaining = 25.0;
inline constexpr double criticalRemaining = 10.0;

} // namespace tarnwick::limits
