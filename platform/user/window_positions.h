// Whether the display lets a program place its top-level windows and tell
// where they are. A Wayland compositor does neither: there the layer places
// nothing and reports no move, so that a stored position is kept rather
// than overwritten with a place the window is not at.
#pragma once

namespace user {

bool TopLevelPositionsKnown();
// Says once on standard error that window positions are neither set nor read.
void NoteTopLevelPositionsUnknown();

}  // namespace user
