#include "ns/Date.h"

#include "ns/Clock.h"

namespace ns {

// Holds the clock for the call: another thread may replace (and so release) it meanwhile.
Date Date::now() { return Clock::currentShared()->now(); }

}  // namespace ns
