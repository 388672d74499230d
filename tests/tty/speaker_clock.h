// The monotonic clock the real speaker is tested and measured against.
#pragma once

#include <chrono>

#include "console/backend.h"

namespace vorskala::test {

class SteadyClock : public Clock {
public:
    Nanos now() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    TimeOfDay timeOfDay() const override { return {}; }
};

}  // namespace vorskala::test
