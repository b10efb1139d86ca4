// Drawing outside WM_PAINT shows above the controls, and an erase clears it.
#include <QImage>
#include <QWidget>

#include "platform/gdi.h"
#include "platform/user/dialog.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

TEST(Painting, AnIconDrawnThroughGetDcShowsUntilAnEraseAndBitmapsBlit) {
    LoadTemplates();
    HWND dialog = CreateDialog(GetAppInstance(), "LayerNested", 0, nullptr);
    ShowWindow(dialog, SW_SHOW);
    HICON icon = LoadIcon(GetAppInstance(), "verdex1");
    ASSERT_NE(icon, 0u) << "the program's icons are embedded";
    QWidget* window = user::ClientOf(dialog);  // what the device context draws on
    // A point of the upper left arrow (the icon is clear around its arrows).
    const QPoint arrow(4 + 8, 4 + 8);
    QColor before = window->grab().toImage().pixelColor(arrow);
    HDC dc = GetDC(dialog);
    EXPECT_TRUE(DrawIcon(dc, 4, 4, icon));
    ReleaseDC(dialog, dc);
    testdriver::Pump(0);
    EXPECT_NE(window->grab().toImage().pixelColor(arrow), before);
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
    testdriver::Pump(0);
    EXPECT_EQ(window->grab().toImage().pixelColor(arrow), before);

    HBITMAP bitmap = LoadBitmap(GetAppInstance(), "AUTHOR");
    ASSERT_NE(bitmap, 0u);
    BITMAP info;
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 433);
    EXPECT_EQ(info.bmHeight, 237);
    HDC screen = GetDC(dialog);
    HDC memory = CreateCompatibleDC(screen);
    SelectObject(memory, bitmap);
    EXPECT_TRUE(BitBlt(screen, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY));
    DeleteDC(memory);
    ReleaseDC(dialog, screen);
    DeleteObject(bitmap);
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace layertest
