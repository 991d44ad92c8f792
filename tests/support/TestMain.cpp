// The entry of every test program: Google Test's, and then the runtime's threads end before the program's statics
// are destroyed (a block still running then would use them after they are gone).
#include <gtest/gtest.h>

#include "ns/Dispatch.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ns::endRuntimeThreads();
    return result;
}
