/*
 * Reads the POSIX clocks: the monotonic one as a nanosecond count, the real-time one as local
 * hours, minutes, seconds and hundredths.
 */
#include "console/posix/system_clock.h"

#include <ctime>

namespace vorskala {

Nanos SystemClock::now() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

TimeOfDay SystemClock::timeOfDay() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    time_t secs = ts.tv_sec;
    localtime_r(&secs, &local);
    // Whole hundredths, cut off: 345,000,000 ns gives 34.
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 10'000'000)};
}

}  // namespace vorskala
