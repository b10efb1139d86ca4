/*
 * Runs the modal About box, whose timer steps an icon through three pictures, and the modeless
 * Author box that opens from it. ABOUTDLGPROC starts the timer and sets AboutWindow, and its
 * closing branch undoes both. OpenAuthorBox disables the About box and puts AUTHORDLGPROC in front
 * of the new window's own procedure; closing the Author box enables the About box again. The two
 * boxes find each other through AboutWindow and AuthorWindow, where zero means that the box is not
 * open.
 */
#include "app/about.h"

#include <cstdio>

#include "app/startup.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "services/resource_ids.h"

HWND AboutWindow = 0;
int AboutFrame = 0;

namespace {

constexpr int OkButton = IDOK;
constexpr int AuthorButton = IDC_AUTHOR_BUTTON;
constexpr int IconPlace = IDC_ICON_PLACE;
constexpr int PictureFrame = IDC_PICTURE_FRAME;
// Where the picture sits inside its frame.
constexpr int PictureOffsetX = 16;
constexpr int PictureOffsetY = 17;

// True from a successful SetTimer until the box closes, so KillTimer is called only for a timer
// that was really started.
bool AboutTimerStarted = false;
WindowProcedure PreviousAuthorProc = nullptr;

// The top-left corner of a control in its dialog's client coordinates.
POINT ControlCorner(HWND dialog, int id) {
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    POINT corner{rect.left, rect.top};
    // GetWindowRect answers in screen coordinates, but the callers draw through GetDC, whose
    // origin is the corner of the client area.
    ScreenToClient(dialog, &corner);
    return corner;
}

void DrawNextFrame(HWND dialog) {
    // Advances before drawing: from 0 the first tick shows verdex1, then verdex2, then verdex0.
    AboutFrame = (AboutFrame + 1) % 3;
    char name[16];
    std::snprintf(name, sizeof name, "verdex%d", AboutFrame);
    HICON icon = LoadIcon(AppInstance, name);
    POINT corner = ControlCorner(dialog, IconPlace);
    HDC dc = GetDC(dialog);
    DrawIcon(dc, corner.x, corner.y, icon);
    ReleaseDC(dialog, dc);
}

void OpenAuthorBox(HWND about) {
    if (AuthorWindow != 0) return;
    AuthorWindow = ModelessDialog(AppInstance, "Author", 0, nullptr);
    if (AuthorWindow == 0) return;
    // The new procedure must be in place before the WM_PAINT below, or the first painting would
    // lack the picture.
    PreviousAuthorProc = SubclassWindow(AuthorWindow, AUTHORDLGPROC);
    SendMessage(AuthorWindow, WM_PAINT, 0, 0);
    EnableWindow(about, FALSE);
}

}  // namespace

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    SetMapMode(memory, GetMapMode(dc));
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted, and AUTHORDLGPROC deletes
    // its picture right after this returns.
    SelectObject(memory, previous);
    DeleteDC(memory);
}

BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        AboutWindow = dialog;
        // Without a timer the box simply does not animate.
        AboutTimerStarted = SetTimer(dialog, AboutTimerId, AboutTimerPeriod) != 0;
        return TRUE;
    case WM_TIMER:
        if (wParam != AboutTimerId) return FALSE;
        DrawNextFrame(dialog);
        return TRUE;
    case WM_COMMAND:
        if (wParam == OkButton || wParam == IDCANCEL) {
            if (AboutTimerStarted) KillTimer(dialog, AboutTimerId);
            AboutTimerStarted = false;
            AboutWindow = 0;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (wParam == AuthorButton) {
            OpenAuthorBox(dialog);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

LRESULT AUTHORDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        // The previous procedure paints first; called later, it could cover the picture.
        CallWindowProc(PreviousAuthorProc, window, message, wParam, lParam);
        POINT corner = ControlCorner(window, PictureFrame);
        HBITMAP picture = LoadBitmap(AppInstance, "AUTHOR");
        HDC dc = GetDC(window);
        DrawBitmapAt(dc, picture, corner.x + PictureOffsetX, corner.y + PictureOffsetY);
        ReleaseDC(window, dc);
        DeleteObject(picture);
        return 0;
    }
    case WM_CLOSE:
        // Closing by the frame takes the same path as OK, so the About box is enabled again either
        // way.
        return AUTHORDLGPROC(window, WM_COMMAND, IDOK, 0);
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            if (AboutWindow != 0) EnableWindow(AboutWindow, TRUE);
            DestroyWindow(window);
            AuthorWindow = 0;
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CallWindowProc(PreviousAuthorProc, window, message, wParam, lParam);
}
