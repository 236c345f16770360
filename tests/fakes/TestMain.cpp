// Test entry: pins the time zone and locale so texts and day boundaries are the same everywhere.
#include "platform/http/CurlHttpTransport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    ::setenv("TZ", "America/New_York", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LC_TIME");
    ::unsetenv("LC_NUMERIC");
    ::tzset();
    tarnwick::platform::initializeHttpTransport();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
