#pragma once

// The dashboard calculator's self-check for the command line's self-test: dashboards computed from
// a small synthetic history with known totals must show those totals.
#include <string>
#include <vector>

namespace tarnwick::analytics {

class DashboardVerifier
{
public:
    DashboardVerifier() = delete;

    // One message per failed check, in check order; empty when all pass. Reads nothing but the
    // current date (the synthetic report's scan time).
    static std::vector<std::string> syntheticIssues();
};

} // namespace tarnwick::analytics
