#include "ns/Date.h"

#include "ns/Clock.h"

namespace ns {

Date Date::now() { return Clock::current().now(); }

}  // namespace ns
