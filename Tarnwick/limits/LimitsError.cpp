#include "limits/LimitsError.h"

namespace tarnwick::limits {
namespace {

struct Describe
{
    std::string operator()(const LimitsError::MissingClient& e) const { return e.name + " is not installed"; }
    std::string operator()(const LimitsError::NotSignedIn& e) const { return "Sign in to " + e.name; }
    std::string operator()(const LimitsError::TimedOut& e) const { return e.name + " sync timed out"; }
    std::string operator()(const LimitsError::InvalidResponse& e) const
    {
        return e.name + " returned an unreadable response";
    }
    std::string operator()(const LimitsError::Http& e) const
    {
        if (e.status == 429)
            return "Provider is busy — trying again soon";
        if (!e.message.empty())
            return e.message;
        return "Sync failed (HTTP " + std::to_string(e.status) + ")";
    }
    std::string operator()(const LimitsError::Keychain& e) const
    {
        // -25293: authorisation failed; -128: the user cancelled the prompt.
        if (e.status == -25293 || e.status == -128)
            return "Keychain access was declined";
        return "Keychain access failed (" + std::to_string(e.status) + ")";
    }
    std::string operator()(const LimitsError::Process& e) const { return e.message; }
};

} // namespace

std::string LimitsError::errorDescription() const
{
    return std::visit(Describe{}, m_case);
}

platform::Error LimitsError::toError() const
{
    return platform::Error{"limits", static_cast<long>(m_case.index()), errorDescription()};
}

} // namespace tarnwick::limits
