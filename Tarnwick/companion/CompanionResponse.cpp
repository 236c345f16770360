#include "companion/CompanionResponse.h"

#include "platform/json/JsonWriter.h"

namespace tarnwick::companion::CompanionResponse {

std::string compose(std::string_view status, std::string_view body, std::string_view extraHeader)
{
    std::string out;
    out.reserve(100 + extraHeader.size() + body.size());
    out += "HTTP/1.1 ";
    out += status;
    out += "\r\nContent-Type: application/json\r\nContent-Length: ";
    out += std::to_string(body.size());
    if (!extraHeader.empty()) {
        out += "\r\n";
        out += extraHeader;
    }
    out += "\r\nConnection: close\r\n\r\n";
    out += body;
    return out;
}

std::string pingBody()
{
    std::string out;
    platform::json::JsonStreamWriter writer(out);
    writer.beginObject();
    writer.key("app");
    writer.string("tarnwick");
    writer.key("needsToken");
    writer.boolean(true);
    writer.key("schema");
    writer.integer(1);
    writer.endObject();
    return out;
}

std::string errorBody(std::string_view message)
{
    std::string out;
    platform::json::JsonStreamWriter writer(out);
    writer.beginObject();
    writer.key("error");
    writer.string(message);
    writer.endObject();
    return out;
}

std::string ping()
{
    return compose(ok, pingBody());
}

std::string badRequestReply()
{
    return compose(badRequest, errorBody("bad request"));
}

std::string forbiddenReply()
{
    return compose(forbidden, errorBody("pairing token mismatch"));
}

std::string keyringLockedReply()
{
    return compose(serviceUnavailable, errorBody("pairing code unavailable"),
                   "Retry-After: " + std::to_string(keyringRetrySeconds));
}

std::string notFoundReply()
{
    return compose(notFound, errorBody("not found"));
}

} // namespace tarnwick::companion::CompanionResponse
