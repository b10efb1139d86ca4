// GDI objects behind handles: stock fonts, icons and bitmaps as Qt
// pictures, and device contexts that draw onto a window's painting layer
// or onto a bitmap.
#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>

#include "platform/gdi.h"

namespace user {

// The font of a handle GetStockObject gave; false for another handle.
bool FontOfHandle(HFONT font, QFont* out);
// The picture of an icon or bitmap handle; a null image for another.
QImage PictureOfHandle(HGDIOBJ object);
// A window's icon from an icon handle: the icon's picture and its other
// sizes; a null icon for another handle.
QIcon WindowIconOf(HICON icon);
// The program's own icon at every size it has: its first icon resource.
// Windows without a class icon of their own show it.
QIcon ProgramIcon();
// Forgets the device contexts that draw onto a destroyed window.
void ReleaseWindowContexts(HWND hwnd);

}  // namespace user
