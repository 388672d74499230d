// The machine's clocks: monotonic time for every wait, the local wall clock
// for the time of day the generator reseeds from.
#pragma once

#include "console/backend.h"

namespace vorskala {

class SystemClock : public Clock {
public:
    Nanos now() const override;
    TimeOfDay timeOfDay() const override;
};

}  // namespace vorskala
