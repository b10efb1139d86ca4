// The main() of the fault tests: a mount namespace of the program's own
// first, while it has one thread, then Qt offscreen and every test.
#include <gtest/gtest.h>

#include "platform/testdriver.h"
#include "tests/support/mounts.h"

int main(int argc, char** argv) {
    EnterPrivateMounts();
    testing::InitGoogleTest(&argc, argv);
    testdriver::InitTestApplication(&argc, argv);
    return RUN_ALL_TESTS();
}
