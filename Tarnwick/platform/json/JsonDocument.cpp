#include "platform/json/JsonDocument.h"

#include <simdjson.h>

namespace tarnwick::platform::json {

Result<std::string> finishDocument(std::string out, bool written, std::string_view subject)
{
    if (!written)
        return Error{"json", 1, std::string(subject) + " holds a number or date that cannot be written"};
    // Everything but the texts is ASCII, so this checks every text at once.
    if (!simdjson::validate_utf8(out.data(), out.size()))
        return Error{"json", 2, std::string(subject) + " holds text that is not valid UTF-8"};
    return out;
}

} // namespace tarnwick::platform::json
