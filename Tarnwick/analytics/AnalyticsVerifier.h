#pragma once

// Fixed pricing checks run by the command line's self-test: known requests priced through the
// catalogue must cost known amounts.
#include <string>
#include <vector>

namespace tarnwick::analytics {

class AnalyticsVerifier
{
public:
    AnalyticsVerifier() = delete;

    // One message per failed check, in check order; empty when all pass.
    static std::vector<std::string> syntheticIssues();
};

} // namespace tarnwick::analytics
