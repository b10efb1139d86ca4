/*
 * Carries out the cursor, beep and clipboard calls through the Qt application object, with only
 * the arrow and the wait cursor told apart.
 */
#include "platform/user.h"
// Beeps, the wait cursor and the clipboard test.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>

HCURSOR LoadCursor(HINSTANCE, int id) {
    if (id == IDC_WAIT || id == IDC_ARROW) return static_cast<HCURSOR>(id);
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
    static HCURSOR current = IDC_ARROW;
    HCURSOR previous = current;
    // Qt stacks override cursors, so one is pushed only on entering the wait state and popped only
    // on leaving it. Setting the wait cursor twice still needs one reset.
    if (cursor == static_cast<HCURSOR>(IDC_WAIT) && current != static_cast<HCURSOR>(IDC_WAIT)) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        current = cursor;
    } else if (cursor != static_cast<HCURSOR>(IDC_WAIT) && current == static_cast<HCURSOR>(IDC_WAIT)) {
        QApplication::restoreOverrideCursor();
        current = IDC_ARROW;
    }
    return previous;
}

BOOL MessageBeep(UINT) {
    QApplication::beep();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format != CF_TEXT) return FALSE;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty() ? TRUE : FALSE;
}
