// The test driver never lets a modal run hang a test: what the script does
// not expect, or leaves open, fails the test and is ended.
#include <gtest/gtest-spi.h>

#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

// A dialog that ignores Cancel, Escape and Close.
BOOL Stubborn(HWND, UINT message, WPARAM, LPARAM) { return message == WM_COMMAND; }

TEST(Driver, ADialogLeftOpenByItsHandlerFailsAndIsEnded) {
    LoadTemplates();
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = testdriver::RunDialog("LayerNested", 0, Stubborn, [](Dialog& d) { d.close(); }),
                            "still open after its script step");
    EXPECT_EQ(result, IDCANCEL);
}

TEST(Driver, AnUnexpectedDialogFailsAndIsCancelled) {
    LoadTemplates();
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = BWCCModalDialog(GetAppInstance(), "LayerNested", 0, Stubborn),
                            "unexpected dialog \"LAYERNESTED\"");
    EXPECT_EQ(result, IDCANCEL);
}

TEST(Driver, AStepNeverUsedFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            testdriver::Ui ui;
            ui.onMessage("never shown");
        },
        "was never used");
}

}  // namespace
}  // namespace layertest
