// GDI objects behind handles: stock fonts, icons and bitmaps as Qt
// pictures, and device contexts that draw onto a window's painting layer
// or onto a bitmap.
#pragma once

#include <QFont>
#include <QImage>

#include "platform/gdi.h"

namespace user {

// The font of a handle GetStockObject gave; false for another handle.
bool FontOfHandle(HFONT font, QFont* out);
// The picture of an icon or bitmap handle; a null image for another.
QImage PictureOfHandle(HGDIOBJ object);
// Forgets the device contexts that draw onto a destroyed window.
void ReleaseWindowContexts(HWND hwnd);

}  // namespace user
