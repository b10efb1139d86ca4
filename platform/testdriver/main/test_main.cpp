// The main() of every GUI test program: Qt offscreen, the application, then
// every test.
#include <gtest/gtest.h>

#include "platform/testdriver.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testdriver::InitTestApplication(&argc, argv);
    return RUN_ALL_TESTS();
}
