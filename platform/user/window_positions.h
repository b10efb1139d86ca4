// Whether the display lets a program place its top-level windows and tell
// where they are. A Wayland compositor does neither: there the layer places
// nothing and reports no move, so that a stored position is kept rather
// than overwritten with a place the window is not at.
#pragma once

#include <QPoint>
#include <QSize>

namespace user {

bool TopLevelPositionsKnown();
// Where a top-level window asked to go to corner goes: there while any of
// it lies on a screen, else wholly on the primary screen, nearest to that
// place (a position saved on a screen that is gone, or a stored number at
// the end of its range).
QPoint PlaceOnDesktop(QPoint corner, const QSize& frame);
// Says once on standard error that window positions are neither set nor read.
void NoteTopLevelPositionsUnknown();

}  // namespace user
