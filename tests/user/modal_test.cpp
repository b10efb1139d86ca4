// A modal run's start and end: the owner is disabled before the dialog's
// WM_INITDIALOG and enabled again on every way out, whatever the dialog does
// while it opens.
#include <QImage>

#include "platform/user/window_table.h"
#include "tests/user/layer_fixture.h"
#include "tests/user/message_sequence.h"

namespace layertest {
namespace {

// Picks what OpeningProc does inside WM_INITDIALOG. A test sets it in the global below before
// starting a run, because a dialog procedure has no other link to the test that started it.
enum class Opening { Normally, ShowsABox, Ends, IsDestroyed };

Opening opening = Opening::Normally;
// Filled by both window procedures and by test handlers, so messages to the owner and to the
// dialog stand in one order.
std::vector<std::string> events;
HWND owner = 0;
WindowProcedure ownerProcedure = nullptr;

// Notes WM_ENABLE, then hands every message to the procedure it replaced, so the owner goes on
// behaving as before.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENABLE) events.push_back(wParam ? "owner enabled" : "owner disabled");
    return CallWindowProc(ownerProcedure, hwnd, message, wParam, lParam);
}

BOOL OpeningProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        events.push_back("WM_INITDIALOG");
        // The box runs within WM_INITDIALOG, so its handler sees the owner while the dialog is
        // still opening.
        if (opening == Opening::ShowsABox)
            BWCCMessageBox(dialog, "Nothing to do.", "Quillmark", MB_OK | MB_ICONASTERISK);
        if (opening == Opening::Ends) EndDialog(dialog, 5);
        if (opening == Opening::IsDestroyed) DestroyWindow(dialog);
        return TRUE;
    case WM_SHOWWINDOW:
        events.push_back(wParam ? "shown" : "hidden");
        return FALSE;
    case WM_DESTROY:
        events.push_back("WM_DESTROY");
        return FALSE;
    case WM_COMMAND:
        // OK gives 7, unlike the 5 and 3 passed to EndDialog elsewhere, so the result tells which
        // way out was taken.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam) == IDOK ? 7 : 0);
        return TRUE;
    default:
        return FALSE;
    }
}

class ModalRun : public testing::Test {
protected:
    void SetUp() override {
        LoadTemplates();
        // The globals outlive a test, so each one starts by resetting them.
        events.clear();
        opening = Opening::Normally;
        owner = BWCCModelessDialog(GetAppInstance(), "LayerMain", 0, nullptr);
        ASSERT_NE(owner, 0u);
        ShowWindow(owner, SW_SHOW);
        // Subclassed last, so the owner's own creation and showing leave nothing in the events.
        ownerProcedure = SubclassWindow(owner, OwnerProc);
    }
    void TearDown() override { DestroyWindow(owner); }
};

TEST_F(ModalRun, TheOwnerIsDisabledBeforeTheDialogOpensAndEnabledOnEveryWayOut) {
    struct Case {
        const char* name;
        Opening opening;
        bool ownerDisabledBefore;
        int result;
    };
    const Case cases[] = {
        {"a box shown while it opens", Opening::ShowsABox, false, 7},
        {"ended while it opens", Opening::Ends, false, 5},
        {"destroyed while it opens", Opening::IsDestroyed, false, -1},
        {"an owner disabled already", Opening::ShowsABox, true, 7},
        {"an owner disabled already, dialog destroyed", Opening::IsDestroyed, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opening = c.opening;
        // Set afresh for each case, since a case that starts disabled leaves the owner disabled.
        // The WM_ENABLE this may cause does no harm, as only "shown" is counted here.
        EnableWindow(owner, !c.ownerDisabledBefore);
        testdriver::Ui ui;
        bool boxSeen = false;
        if (c.opening == Opening::ShowsABox)
            ui.onMessage("Nothing to do.", [&](Dialog& box) {
                boxSeen = true;
                EXPECT_FALSE(IsWindowEnabled(owner)) << "the owner is live under the opening dialog's box";
                Dialog(owner).click(147);  // a click on the owner does nothing
                EXPECT_TRUE(box.isOpen());
                box.click(IDOK);
            });
        // Disabled, the owner looks as it did: only its input stops.
        auto look = [] { return user::WidgetOf(GetDlgItem(owner, 148))->grab().toImage(); };
        // Taken after EnableWindow, so a case that starts with a disabled owner compares with the
        // look it had then.
        const QImage enabledLook = look();
        // The other openings finish the dialog in WM_INITDIALOG, so no handler waits for it.
        if (c.opening == Opening::ShowsABox || c.opening == Opening::Normally)
            ui.onDialog("Nested", [&](Dialog& d) {
                EXPECT_FALSE(IsWindowEnabled(owner));
                EXPECT_TRUE(look() == enabledLook) << "the owner's controls were grayed";
                d.click(IDOK);
            });
        EXPECT_EQ(BWCCModalDialog(GetAppInstance(), "LayerNested", owner, OpeningProc), c.result);
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(boxSeen, c.opening == Opening::ShowsABox);
        // The run must restore the owner's earlier state, not simply enable it: with
        // ownerDisabledBefore true, the owner has to be still disabled here.
        EXPECT_EQ(IsWindowEnabled(owner) != FALSE, !c.ownerDisabledBefore);
        // A dialog that never got to run was never shown.
        if (c.opening == Opening::Ends || c.opening == Opening::IsDestroyed) {
            EXPECT_EQ(std::count(events.begin(), events.end(), "shown"), 0);
        }
        events.clear();
    }
}

TEST_F(ModalRun, StartAndEndComeInTheirOrder) {
    testdriver::Ui ui;
    ui.onDialog("Nested", [](Dialog& d) {
        events.push_back(IsWindowVisible(d.hwnd()) ? "running, visible" : "running, hidden");
        // Noted before the call, so whatever EndDialog causes comes after it in the list.
        events.push_back("EndDialog");
        EndDialog(d.hwnd(), 3);
    });
    EXPECT_EQ(BWCCModalDialog(GetAppInstance(), "LayerNested", owner, OpeningProc), 3);
    // InOrder also fails on an event not listed, so a second enable or disable of the owner would
    // show. Only "hidden" may be missing.
    EXPECT_TRUE(InOrder(events, {{"owner disabled"},
                                 {"WM_INITDIALOG"},
                                 {"shown"},
                                 {"running, visible"},
                                 {"EndDialog"},
                                 {"owner enabled"},
                                 {"hidden", true},
                                 {"WM_DESTROY"}}));
}

// The creation parameter arrives in WM_INITDIALOG; the dialog's own value
// starts at 0 and keeps what the procedure puts there for the whole run.
BOOL KeepingProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    // Read before the parameter is stored, so the event shows the value a new dialog starts with.
    events.push_back("value at opening " + std::to_string(GetWindowLongPtr(dialog, DWL_USER)));
    SetWindowLongPtr(dialog, DWL_USER, lParam);
    return TRUE;
}

TEST_F(ModalRun, TheCreationParameterReachesTheOpeningAndStaysWithTheDialog) {
    // Only its address matters, as a nonzero parameter as wide as a pointer.
    int handed = 0;
    testdriver::Ui ui;
    for (LPARAM parameter : {reinterpret_cast<LPARAM>(&handed), LPARAM(0)}) {
        ui.onDialog("Nested", [&](Dialog& d) {
            EXPECT_EQ(GetWindowLongPtr(d.hwnd(), DWL_USER), parameter);
            EndDialog(d.hwnd(), 1);
        });
        EXPECT_EQ(DialogBoxParam(GetAppInstance(), "LayerNested", owner, KeepingProc, parameter), 1);
    }
    EXPECT_TRUE(ui.scriptDone());
    // One for each run: the second dialog must not start with the address the first one stored.
    EXPECT_EQ(std::count(events.begin(), events.end(), "value at opening 0"), 2);
    EXPECT_EQ(GetWindowLongPtr(owner, DWL_USER), 0) << "another window's value changed";
}

}  // namespace
}  // namespace layertest
