#include "limits/HttpReplies.h"

#include "platform/http/HttpTransport.h"

namespace tarnwick::limits {

LimitsFailure failureFromTransport(const platform::Error& error, std::string_view name)
{
    if (error.domain == platform::HttpStatus::domain) {
        switch (error.code) {
        case platform::HttpStatus::deadlineExceeded:
            return LimitsError::timedOut(std::string(name));
        case platform::HttpStatus::bodyTooLarge:
            return LimitsError::process(std::string(name) + " response exceeded the safe size limit");
        case platform::HttpStatus::invalidResponse:
            return LimitsError::invalidResponse(std::string(name));
        default:
            break;
        }
    }
    return error;
}

std::optional<simdjson::dom::object> replyObject(simdjson::dom::parser& parser, const std::string& body)
{
    simdjson::dom::object object;
    if (parser.parse(body).get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    return object;
}

std::string replyErrorMessage(const std::optional<simdjson::dom::object>& reply)
{
    if (!reply)
        return {};
    std::string_view message;
    simdjson::dom::object error;
    if (reply->at_key("error").get_object().get(error) == simdjson::SUCCESS &&
        error.at_key("message").get_string().get(message) == simdjson::SUCCESS)
        return std::string(message);
    if (reply->at_key("message").get_string().get(message) == simdjson::SUCCESS)
        return std::string(message);
    return {};
}

} // namespace tarnwick::limits
