// The look of the control library: the dialog background, chiselled frames
// and dividers, push-button faces with their glyphs, and the four message
// box icons. Drawing only; the controls call it from their paint events.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <string>

#include "platform/wintypes.h"

class QPainter;
class QPalette;

namespace user::look {

QColor Face();        // the dialog's ground
QColor Light();       // the lit edge of a chiselled line
QColor Shadow();      // the dark edge
QPalette Palette();

void PaintDialogBackground(QPainter& painter, const QRect& area, bool bordlg);
// BSS_GROUP (recessed), BSS_RGROUP (raised), BSS_HDIP, BSS_VDIP.
void PaintShade(QPainter& painter, const QRect& area, DWORD style);

enum class Glyph { None, Check, Cross, Question };
// The face of a push button of the library: OK, Cancel and Help for the ids
// 1, 2 and 998 when their text is "Button", and for the texts "OK",
// "Cancel", "Help", "Yes" and "No" themselves; the word it shows.
Glyph FaceOf(int id, const std::string& text, QString* word);
struct ButtonLook {
    QString text;          // with & marking the mnemonic
    Glyph glyph = Glyph::None;
    bool isDefault = false;
    bool down = false;
    bool focus = false;
    bool enabled = true;
};
void PaintPushButton(QPainter& painter, const QRect& area, const ButtonLook& look, const QFont& font);
void PaintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, bool enabled);
// The library's check box (a chiselled square with a check mark) and radio
// button (a chiselled diamond with a blue one inside), text on the right.
struct StateLook {
    QString text;
    bool radio = false;
    bool checked = false;
    bool down = false;
    bool focus = false;
    bool enabled = true;
};
void PaintStateButton(QPainter& painter, const QRect& area, const StateLook& look, const QFont& font);
// MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK.
void PaintMessageIcon(QPainter& painter, const QRect& area, UINT icon);

}  // namespace user::look
