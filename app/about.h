// The About box with its icon animation, and the Author box it opens.
#pragma once

#include "platform/windows.h"

BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AUTHORDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Copies the whole bitmap at its own size with its top-left corner at x, y.
void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y);

// The About box while it is open, else 0.
extern HWND AboutWindow;
// The About animation's frame, kept from one showing to the next.
extern int AboutFrame;

constexpr UINT AboutTimerId = 2;
constexpr UINT AboutTimerPeriod = 60;
