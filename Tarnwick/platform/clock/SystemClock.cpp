#include "platform/clock/Clock.h"

namespace tarnwick::platform {

Date SystemClock::now() const
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return Date::fromSince1970(static_cast<double>(micros) / 1e6);
}

} // namespace tarnwick::platform
