#pragma once

// The hand-over from a second launch of the production copy to the running one: a signal on the
// session bus asking it to show the dashboard or the panel.
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::app::Activation {

inline constexpr const char* objectPath = "/com/quillmoor/tarnwick";
inline constexpr const char* interfaceName = "com.quillmoor.tarnwick";
inline constexpr const char* memberName = "activate";

// "dashboard" when the arguments hold "--dashboard" or "--show", else "panel".
std::string handOverAction(const std::vector<std::string>& arguments);

// Emits the signal with `action` as its argument; false when there is no session bus. Needs a
// QCoreApplication.
bool post(std::string_view action);

} // namespace tarnwick::app::Activation
