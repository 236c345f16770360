#pragma once

// The common end of the JSON encoders.
#include "platform/core/Result.h"

#include <string>
#include <string_view>

namespace tarnwick::platform::json {

// The document written into `out`, or an error (domain "json") naming `subject` ("The limits
// state") when a value could not be written (`written` false, code 1) or a text is not valid UTF-8
// (code 2). Either document could not be read back.
Result<std::string> finishDocument(std::string out, bool written, std::string_view subject);

} // namespace tarnwick::platform::json
