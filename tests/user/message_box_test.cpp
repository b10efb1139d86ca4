// Where message boxes appear and how wide they are: one rule for every box,
// centred over its owner, else over the screen, always wholly on the screen;
// never narrower than its caption.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/user/caption_bar.h"
#include "platform/user/window_table.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

// RECT's right and bottom lie one past the window, while QRect's corners are inclusive, hence the
// minus one: left 200 and right 300 give a last column of 299 and a width of 100.
QRect Frame(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(MessageBoxPlace, CentredOverTheOwnerElseTheScreenAndWhollyOnIt) {
    LoadTemplates();
    struct Case {
        const char* name;
        QPoint ownerAt;  // where the owner's frame goes
        bool owner = true;
        bool minimised = false;
    };
    // The far-corner owner starts 40 pixels left of and 30 above the screen's last pixel, so a box
    // centred on it would leave the screen and has to be moved back.
    const Case cases[] = {
        {"an owner in the middle", {200, 150}},
        {"an owner at the screen's corner", {0, 0}},
        {"an owner past the screen's far corner", {Screen().right() - 40, Screen().bottom() - 30}},
        {"no owner", {}, false},
        {"a minimised owner", {200, 150}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = 0;
        if (c.owner) {
            owner = BWCCModelessDialog(GetAppInstance(), "LayerNested", 0, nullptr);
            ShowWindow(owner, c.minimised ? SW_SHOWMINIMIZED : SW_SHOW);
            // Only the position changes; the flags make the call ignore the zero size and the zero
            // insert-after window.
            SetWindowPos(owner, 0, c.ownerAt.x(), c.ownerAt.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        // A minimised owner counts as none: the box is then expected at the screen's centre.
        QRect around = c.owner && !c.minimised ? Frame(owner) : Screen();
        testdriver::Ui ui;
        ui.onMessage("Overwrite", [&](Dialog& box) {
            QRect frame = Frame(box.hwnd());
            EXPECT_TRUE(Screen().contains(frame)) << "box " << frame.x() << "," << frame.y();
            // Centred, as far as the screen lets it be.
            QPoint centred = around.center() - QPoint(frame.width() / 2, frame.height() / 2);
            // Where the centred place does not fit, only the containment check above applies. The
            // two pixels of slack absorb the rounding of halved odd sizes, as 101 / 2 gives 50.
            if (Screen().contains(QRect(centred, frame.size()))) {
                EXPECT_LE((frame.topLeft() - centred).manhattanLength(), 2);
            }
            box.click(IDOK);
        });
        // The handler runs inside this call, so the owner is still there while the box is
        // measured.
        BWCCMessageBox(owner, "Overwrite the file?", "Quillmark", MB_OK | MB_ICONQUESTION);
        if (owner) DestroyWindow(owner);
    }
}

// The box of a dialog that is still opening is centred over the place the
// dialog will take.
BOOL OpeningProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The box runs to its end inside WM_INITDIALOG, before the dialog's own handler gets its
        // turn.
        BWCCMessageBox(dialog, "Nothing to do.", "Quillmark", MB_OK);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dialog, 1);
    return message == WM_COMMAND;
}

// The box's handler stores its centre, and the dialog's handler, which runs later, compares its
// own final place with it.
TEST(MessageBoxPlace, ABoxWhileItsDialogOpensIsCentredWhereTheDialogComes) {
    LoadTemplates();
    testdriver::Ui ui;
    QPoint boxCentre;
    ui.onMessage("Nothing to do.", [&](Dialog& box) {
        boxCentre = Frame(box.hwnd()).center();
        box.click(IDOK);
    });
    ui.onDialog("Nested", [&](Dialog& d) {
        EXPECT_LE((Frame(d.hwnd()).center() - boxCentre).manhattanLength(), 2);
        d.click(IDOK);
    });
    BWCCModalDialog(GetAppInstance(), "LayerNested", 0, OpeningProc);
    EXPECT_TRUE(ui.scriptDone());
}

// The text is far shorter than the caption, so the text alone would not make the box wide enough.
TEST(MessageBoxWidth, ACaptionLongerThanTheTextIsShownWhole) {
    const char* caption = "Delete RCS project and every one of its files";
    testdriver::Ui ui;
    ui.onMessage("Sure?", [&](Dialog& box) {
        EXPECT_EQ(box.caption(), caption);
        // The least width is the caption bar's need plus the frame on both sides.
        EXPECT_GE(user::WidgetOf(box.hwnd())->width(),
                  user::CaptionBar::WidthFor(QString::fromUtf8(caption)) + 2 * user::OwnFrameWidth);
        box.click(IDYES);
    });
    EXPECT_EQ(BWCCMessageBox(0, "Sure?", caption, MB_YESNO | MB_ICONQUESTION), IDYES);
}

}  // namespace
}  // namespace layertest
