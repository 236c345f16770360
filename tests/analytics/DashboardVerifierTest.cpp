#include "analytics/DashboardVerifier.h"

#include "DashboardFixtures.h"

#include <gtest/gtest.h>

namespace tarnwick::analytics {
namespace {

TEST(DashboardVerifier, theCalculatorPassesItsSelfCheckInEveryZone)
{
    for (const char* zone : {"America/New_York", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Asia/Kathmandu", "UTC"}) {
        SCOPED_TRACE(zone);
        const testing::ScopedTimeZone scoped(zone);
        EXPECT_EQ(DashboardVerifier::syntheticIssues(), std::vector<std::string>{});
    }
}

} // namespace
} // namespace tarnwick::analytics
