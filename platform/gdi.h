// GDI services: stock fonts, icons, bitmaps and the little drawing the
// program does. A device context draws onto the window's own layer above
// its controls, so that code may paint outside WM_PAINT as it always could.
#pragma once

#include "platform/wintypes.h"

struct PAINTSTRUCT {
    HDC hdc = 0;
    BOOL fErase = FALSE;
    RECT rcPaint;
};
struct BITMAP {
    int bmType = 0;
    int bmWidth = 0;
    int bmHeight = 0;
    int bmWidthBytes = 0;
    BYTE bmPlanes = 1;
    BYTE bmBitsPixel = 8;
};

HGDIOBJ GetStockObject(int object);
HICON LoadIcon(HINSTANCE instance, const char* iconName);
HBITMAP LoadBitmap(HINSTANCE instance, const char* bitmapName);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* buffer);

HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
int GetMapMode(HDC dc);
int SetMapMode(HDC dc, int mode);
BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy, DWORD rop);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
