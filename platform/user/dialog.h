// Dialogs: the top-level window with its optional menu bar, the client area
// that holds the controls and paints the background, the painting layer
// above the controls, and the dialog's own state.
#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QMenuBar>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/user/window_table.h"

class QMenuBar;

namespace user {

// What code draws through a device context: a picture of the window's own
// above its controls, so that drawing outside WM_PAINT works.
class PaintOverlay : public QWidget {
public:
    explicit PaintOverlay(QWidget* parent);
    QImage& picture();
    void clear(const QRect& area);
protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
private:
    QImage picture_;
};

class DialogClient : public QWidget {
public:
    DialogClient(HWND dialog, QWidget* parent);
protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void resizeEvent(QResizeEvent*) override;
private:
    HWND dialog_;
};

class CaptionBar;

class DialogWindow : public QWidget {
public:
    explicit DialogWindow(HWND dialog);
    // The layer's own frame, with its title bar when caption is true, in
    // place of the desktop's (which the window then goes without); with a
    // sizing border when sizing is true.
    void setOwnFrame(bool caption, bool sizing = false);
    bool hasOwnFrame() const { return ownFrame_; }
    bool hasCaptionBar() const { return caption_ != nullptr; }
    CaptionBar* captionBar() const { return caption_; }
    // Puts the bar at the top (replacing and deleting one there); nullptr
    // takes it away.
    void setMenuBar(QMenuBar* bar);
    QMenuBar* menuBar() const { return menuBar_; }
    DialogClient* client() const { return client_; }
    // The window's size for a client area of that size.
    void setClientSize(const QSize& size);
    HWND hwnd() const { return dialog_; }
    void setVisible(bool visible) override;
protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
private:
    void layoutChildren();
    int frameWidth() const;
    void keepSizingMinimum();
    // The room above and around the client area: frame, title bar, menu bar.
    QMargins chrome() const;
    HWND dialog_;
    QPointer<QMenuBar> menuBar_;
    DialogClient* client_ = nullptr;
    CaptionBar* caption_ = nullptr;
    bool ownFrame_ = false;
    bool sizing_ = false;
    // A sizing drag done by hand, where the desktop does not do it.
    Qt::Edges sizingEdges_;
    QRect sizingFrom_;
    QPoint sizingGrab_;
};

struct DialogState : WindowState {
    DLGPROC dialogProc = nullptr;
    std::string templateName;
    bool bordlg = false;
    bool modal = false;
    bool ended = false;
    int result = 0;
    int baseX = 6, baseY = 13;  // dialog base units in pixels
    QFont font;
    std::vector<HWND> controls;  // template order: the tab order
    HMENU menu = 0;
    HMENU systemMenu = 0;
    HACCEL accelerators = 0;  // SetDialogAccelerators
    HICON icon = 0;
    LPARAM user = 0;          // the creation parameter (a message box's type)
    LPARAM userValue = 0;     // DWL_USER, the dialog procedure's own
    bool plainMnemonics = false;  // a letter without Alt presses the button it marks
    bool eraseWanted = false; // an InvalidateRect with erase waits for the paint
    QPointer<DialogWindow> window;
    QPointer<PaintOverlay> overlay;

    std::string text() const override;
    void setText(const std::string& text) override;
};

DialogState* DialogOf(HWND hwnd);
// The dialog's window, read once: nullptr when there is none (any more).
DialogWindow* FrameOf(HWND dialog);
QWidget* ClientOf(HWND dialog);

// Base units of a dialog font: the average width of "A-Za-z" and the height.
void DialogBaseUnits(const QFont& font, int* baseX, int* baseY);
QFont DialogFont(const std::string& name, int pointSize);
QRect DialogUnitsToPixels(const DialogState& dialog, int x, int y, int cx, int cy);

// Creates a dialog from a template: hidden, controls made, WM_INITDIALOG
// sent (with the creation parameter user in lParam) and the focus placed.
// 0 when the window table is full.
HWND CreateDialogWindow(const DialogTemplate& tmpl, HWND owner, DLGPROC procedure, bool modal,
                        LPARAM user = 0);
// Moves a window's corner so that the whole window is on the screen.
QPoint KeepOnScreen(QPoint corner, const QSize& frame);
// Lets the window manager keep the dialog above its owner.
void SetTransientOwner(HWND dialog, HWND owner);
// Runs a modal dialog to its end and destroys it; gives its result, or -1
// when it was destroyed while it opened. The owner is disabled before the
// dialog's WM_INITDIALOG and enabled again on every way out; beforeShow runs
// after WM_INITDIALOG, before the dialog is shown.
int RunModalDialog(const DialogTemplate& tmpl, HWND owner, DLGPROC procedure, LPARAM user = 0,
                   const std::function<void(HWND)>& beforeShow = {});
// The control window procedure of a dialog (calls the dialog procedure
// first, then does what the dialog manager does by default).
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The first control of the dialog with WS_TABSTOP that can take the focus.
HWND FirstTabStop(HWND dialog);
// Gives the focus to a control as the dialog manager does: an edit's text
// is selected.
void FocusControl(HWND control);
// The default push button's id: the BS_DEFPUSHBUTTON control, else IDOK.
int DefaultButtonId(HWND dialog);

// Whether EndDialog was called for the dialog (or it is gone).
bool ModalEnded(HWND dialog);

// A message box's text, caption and type; false for another window.
bool MessageBoxInfo(HWND hwnd, std::string* text, std::string* caption, UINT* type);

// Observers of modal runs (the test driver).
struct ModalObserver {
    virtual ~ModalObserver() = default;
    // A modal dialog or message box has started: shown, initialised, its
    // owner disabled. Called inside its loop.
    virtual void modalStarted(HWND dialog) = 0;
};
void SetModalObserver(ModalObserver* observer);
ModalObserver* CurrentModalObserver();

}  // namespace user
