// Window procedures: the chain SubclassWindow builds, CallWindowProc, and
// what DefWindowProc does for every window.
#include <QWidget>

#include "platform/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/gdi_objects.h"
#include "platform/user/keyboard.h"
#include "platform/user/menus.h"
#include "platform/user/window_table.h"

using namespace user;

// The caller keeps the returned procedure and hands on to it, through CallWindowProc, what its own
// does not handle. A null return means that nothing was changed.
WindowProcedure SubclassWindow(HWND hwnd, WindowProcedure procedure) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record || !procedure) return nullptr;
    WindowProcedure previous = record->procedure;
    record->procedure = procedure;
    return previous;
}

LRESULT CallWindowProc(WindowProcedure procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record) return 0;
    switch (message) {
    case WM_SETTEXT:
        // A null lParam sets an empty text.
        if (record->state) record->state->setText(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_GETTEXT:
        return CopyToBuffer(record->state ? record->state->text() : std::string(), reinterpret_cast<char*>(lParam),
                            static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return record->state ? static_cast<LRESULT>(record->state->text().size()) : 0;
    case WM_SETFONT: {
        QFont font;
        // A handle that gives no font leaves both the record and the widget as they were, so
        // WM_GETFONT goes on answering with the last font accepted.
        if (FontOfHandle(static_cast<HFONT>(wParam), &font) && record->widget) {
            record->font = static_cast<HFONT>(wParam);
            record->widget->setFont(font);
            // The low word of lParam is the caller's wish to have the window redrawn at once.
            if (LOWORD(static_cast<std::uintptr_t>(lParam))) record->widget->update();
        }
        return 0;
    }
    case WM_GETFONT:
        return record->font;
    case WM_SETREDRAW:
        // Kept in the record as well as in Qt, because InvalidateRect reads it there. Switching
        // back on repaints the whole widget, since changes made meanwhile were not painted.
        record->redraw = wParam != 0;
        if (record->widget) {
            record->widget->setUpdatesEnabled(wParam != 0);
            if (wParam) record->widget->update();
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Hyphen, which window managers leave alone, and Alt+Space.
        if (wParam == VK_SPACE || wParam == VK_OEM_MINUS) {
            MarkKeyConsumed(MSG{hwnd, message, wParam, lParam, 0, {}});  // and its character
            OpenSystemMenuByKey(TopLevelOf(hwnd));
            return 0;
        }
        if (wParam == VK_F4) {
            // Posted, not sent, so that the closing starts only after this key message has been
            // dealt with.
            PostMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        DeliverKeyMessage(hwnd, message, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        DeliverKeyMessage(hwnd, message, wParam, lParam);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are not part of its number: 0xF063 masked with
        // 0xFFF0 gives 0xF060, which is SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        // Goes through the window's own procedure, which may ask the user or refuse; only when
        // WM_CLOSE comes down to DefWindowProc is the window destroyed.
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        default: break;
        }
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Only a dialog with an overlay has anything to clear here. The answer is 1 for the others
        // too, which tells the sender that the background is done.
        if (DialogState* dialog = DialogOf(hwnd))
            if (PaintOverlay* overlay = dialog->overlay) overlay->clear(overlay->rect());
        return 1;
    default:
        return 0;
    }
}
