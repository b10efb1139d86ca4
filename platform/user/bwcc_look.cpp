/*
 * Draws the steel-grey look of dialogs and their controls: backgrounds, grooves and frames, push
 * buttons, check and radio marks, and message box pictures. The functions keep no state between
 * calls apart from constant tables; what to draw comes in through the area, the style bits or a
 * look record, and the painter is handed back with the settings it came with. Depth comes from one
 * convention, light from the upper left: a raised edge is Light above and Shadow below, a sunken
 * one the reverse. Buttons and check boxes share PaintGlyph for their pictures, and FaceOf decides
 * which picture and word a button gets.
 */
#include "platform/user/bwcc_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace user::look {

QColor Face() { return QColor(0xD4, 0xD4, 0xD0); }
QColor Light() { return QColor(0xFF, 0xFF, 0xFF); }
QColor Shadow() { return QColor(0x80, 0x80, 0x80); }

// A colour set without a group goes to the active, inactive and disabled groups alike, so the
// Disabled lines must come last or the general ones would overwrite them.
QPalette Palette() {
    QPalette p;
    p.setColor(QPalette::Window, Face());
    p.setColor(QPalette::Button, Face());
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, Light());
    p.setColor(QPalette::Midlight, QColor(0xE8, 0xE8, 0xE4));
    p.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Dark, Shadow());
    p.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::Disabled, QPalette::WindowText, Shadow());
    p.setColor(QPalette::Disabled, QPalette::ButtonText, Shadow());
    p.setColor(QPalette::Disabled, QPalette::Text, Shadow());
    p.setColor(QPalette::Disabled, QPalette::Base, Face());
    return p;
}

void PaintDialogBackground(QPainter& painter, const QRect& area, bool bordlg) {
    if (!bordlg) {
        painter.fillRect(area, Face());
        return;
    }
    // A fine texture of lit points on the face, as brushed steel shows: one
    // every fourth pixel of every fourth row, each row set off by two from
    // the one before. One tile of it, repeated from the window's corner, is
    // one fill for the whole area, where a point at a time cost a dialog
    // thousands of calls at each paint.
    static const QImage tile = [] {
        // Points at (0,0) and (2,4) of a tile 4 wide and 8 high repeat as x = 0, 4, 8 in row 0, x
        // = 2, 6, 10 in row 4, and x = 0 again in row 8.
        QImage image(4, 8, QImage::Format_RGB32);
        image.fill(Face());
        image.setPixelColor(0, 0, QColor(0xDC, 0xDC, 0xD8));
        image.setPixelColor(2, 4, QColor(0xDC, 0xDC, 0xD8));
        return image;
    }();
    painter.save();
    // The tiles are counted from the painter's origin, not from the area's corner, so a repaint of
    // a small part meets the texture around it without a seam.
    painter.setBrushOrigin(0, 0);
    painter.fillRect(area, QBrush(tile));
    painter.restore();
}

namespace {

// Two outlines one pixel apart make a ridge or a groove. An outline drawn with a one-pixel pen
// covers one pixel more than the rectangle's size, hence the shrinking: for 10 by 10 pixels the
// first covers 0 to 8 and the second 1 to 9. The painter must come without a brush, or the
// outlines would be filled.
void Chisel(QPainter& painter, QRect r, bool raised) {
    QColor first = raised ? Light() : Shadow();
    QColor second = raised ? Shadow() : Light();
    r.adjust(0, 0, -1, -1);
    painter.setPen(first);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(second);
    painter.drawRect(r.adjusted(1, 1, 0, 0));
}

}  // namespace

void PaintShade(QPainter& painter, const QRect& area, DWORD style) {
    painter.save();
    // Only the low four bits choose the shape; a value not named below gets the sunken frame.
    switch (style & 0x0F) {
    case BSS_HDIP: {
        // The dark line and the light one below it straddle the middle: in an area 20 high from 0
        // they are rows 9 and 10.
        int y = area.top() + area.height() / 2 - 1;
        painter.setPen(Shadow());
        painter.drawLine(area.left(), y, area.right(), y);
        painter.setPen(Light());
        painter.drawLine(area.left(), y + 1, area.right(), y + 1);
        break;
    }
    case BSS_VDIP: {
        int x = area.left() + area.width() / 2 - 1;
        painter.setPen(Shadow());
        painter.drawLine(x, area.top(), x, area.bottom());
        painter.setPen(Light());
        painter.drawLine(x + 1, area.top(), x + 1, area.bottom());
        break;
    }
    case BSS_RGROUP:
        Chisel(painter, area, true);
        break;
    default:
        Chisel(painter, area, false);
        break;
    }
    painter.restore();
}

// Finds a button's picture and, when word is not null, the text to show. The id counts only while
// the text is exactly "Button"; otherwise the text decides, without regard to case or '&'. So
// "&yes" gets the check mark whatever its id, while IDOK with the text "Save" gets no picture and
// keeps "Save".
Glyph FaceOf(int id, const std::string& text, QString* word) {
    struct Face { int id; const char* word; Glyph glyph; };
    static const Face faces[] = {
        {IDOK, "OK", Glyph::Check},         {IDCANCEL, "Cancel", Glyph::Cross},
        {IDHELP, "Help", Glyph::Question},  {IDYES, "Yes", Glyph::Check},
        {IDNO, "No", Glyph::Cross},
    };
    for (const Face& f : faces) {
        bool byId = text == "Button" && id == f.id;
        bool byText = QString::fromStdString(text).remove('&').compare(f.word, Qt::CaseInsensitive) == 0;
        if (byId || byText) {
            // A matching text is kept as it was written, with its '&' for the mnemonic; only the
            // text "Button" is replaced by the table's word.
            if (word) *word = byText ? QString::fromStdString(text) : QString(f.word);
            return f.glyph;
        }
    }
    if (word) *word = QString::fromUtf8(text.c_str());
    return Glyph::None;
}

void PaintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, bool enabled) {
    if (glyph == Glyph::None) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The picture is drawn in the largest centred square, and its strokes scale with that: a box
    // 20 by 12 gives a side of 12, starting 4 from the left.
    qreal s = std::min(box.width(), box.height());
    QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    auto pen = [&](QColor c, qreal w) {
        QPen p(enabled ? c : QColor(0xA0, 0xA0, 0xA0), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        return p;
    };
    // A dark shadow under the coloured stroke, as if cut into the face.
    auto stroke = [&](const QPainterPath& path, QColor shade, QColor colour) {
        // The shadow is both offset and wider than the stroke (4.8 against 3.4 at a side of 20),
        // so it shows around the edge. A disabled picture is flat grey and has none.
        if (enabled) {
            painter.setPen(pen(shade, s * 0.24));
            painter.drawPath(path.translated(0.8, 0.8));
        }
        painter.setPen(pen(colour, s * 0.17));
        painter.drawPath(path);
    };
    switch (glyph) {
    case Glyph::Check: {
        QPainterPath path;
        path.moveTo(r.left() + s * 0.12, r.top() + s * 0.55);
        path.lineTo(r.left() + s * 0.40, r.top() + s * 0.82);
        path.lineTo(r.left() + s * 0.90, r.top() + s * 0.18);
        stroke(path, QColor(0x00, 0x50, 0x00), QColor(0x10, 0xA0, 0x10));
        break;
    }
    case Glyph::Cross: {
        qreal m = s * 0.18;
        // Both arms are in one path so that the whole shadow is laid down first; stroked one by
        // one, the second arm's shadow would fall across the first.
        QPainterPath path;
        path.moveTo(r.left() + m, r.top() + m);
        path.lineTo(r.right() - m, r.bottom() - m);
        path.moveTo(r.right() - m, r.top() + m);
        path.lineTo(r.left() + m, r.bottom() - m);
        stroke(path, QColor(0x60, 0x00, 0x00), QColor(0xD0, 0x10, 0x10));
        break;
    }
    case Glyph::Question: {
        QFont f("DejaVu Sans");
        f.setBold(true);
        f.setPixelSize(static_cast<int>(s * 1.05));
        painter.setFont(f);
        if (enabled) {
            painter.setPen(QColor(0x00, 0x00, 0x50));
            painter.drawText(r.translated(1, 1), Qt::AlignCenter, "?");
        }
        painter.setPen(enabled ? QColor(0x10, 0x40, 0xE0) : QColor(0xA0, 0xA0, 0xA0));
        painter.drawText(r, Qt::AlignCenter, "?");
        break;
    }
    case Glyph::None:
        break;
    }
    painter.restore();
}

void PaintPushButton(QPainter& painter, const QRect& area, const ButtonLook& look, const QFont& font) {
    painter.save();
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's right and
    // bottom, so the size is cut by one to stay inside the area.
    QRect r = area.adjusted(0, 0, -1, -1);
    // A black outline, thicker for the default button, and a raised bevel
    // that sinks while the button is held down.
    painter.setPen(Qt::black);
    painter.setBrush(Face());
    painter.drawRect(r);
    if (look.isDefault) {
        // Shrinking r itself moves the bevel and the content in with the second outline.
        r.adjust(1, 1, -1, -1);
        painter.drawRect(r);
    }
    QRect bevel = r.adjusted(1, 1, -1, -1);
    QColor top = look.down ? Shadow() : Light();
    QColor bottom = look.down ? Light() : Shadow();
    for (int i = 0; i < 2; ++i) {
        painter.setPen(top);
        painter.drawLine(bevel.topLeft(), bevel.topRight());
        painter.drawLine(bevel.topLeft(), bevel.bottomLeft());
        painter.setPen(bottom);
        painter.drawLine(bevel.bottomLeft(), bevel.bottomRight());
        painter.drawLine(bevel.topRight(), bevel.bottomRight());
        bevel.adjust(1, 1, -1, -1);
        // A held button has one bevel line, a raised one two. The break follows the shrinking, so
        // the content is two pixels wider when held. With the shift below, its left edge stays
        // where it was and centred content moves by one: in a bevel 60 wide, 40 pixels of content
        // start at 10 when raised and at 11 when held.
        if (look.down) break;
    }
    QRect content = bevel.adjusted(2, 1, -2, -1);
    if (look.down) content.translate(1, 1);
    painter.setFont(font);
    QFontMetrics fm(font);
    QString shown = look.text;
    // The '&' is drawn as an underline, not as a letter, so it must not count in the width.
    int textWidth = fm.horizontalAdvance(QString(shown).remove('&'));
    int glyphSize = 0;
    if (look.glyph != Glyph::None) glyphSize = std::min(content.height() - 2, fm.height() + 4);
    int gap = glyphSize ? fm.horizontalAdvance(' ') + 3 : 0;
    // A narrow button keeps its word whole and clear of the border: the gap
    // closes first, then the glyph shrinks, and at last it goes.
    int room = content.width();
    // With a room of 60, a word of 40, a glyph of 18 and a gap of 7, the sum is 65: the gap
    // becomes 3, and as 61 is still too wide, the glyph becomes 17.
    if (glyphSize && glyphSize + gap + textWidth > room) gap = 3;
    if (glyphSize && glyphSize + gap + textWidth > room) {
        glyphSize = room - gap - textWidth;
        // Below two thirds of the font's height the glyph is dropped. This also catches a negative
        // size, which comes out when the word alone is wider than the room.
        if (glyphSize < fm.height() * 2 / 3) glyphSize = gap = 0;
    }
    int total = glyphSize + gap + textWidth;
    // Content wider than the room starts at the left edge instead of before it, so the word's
    // beginning stays in view.
    int x = content.left() + std::max(0, (room - total) / 2);
    if (glyphSize) {
        QRectF g(x, content.top() + (content.height() - glyphSize) / 2.0, glyphSize, glyphSize);
        PaintGlyph(painter, g, look.glyph, look.enabled);
        x += glyphSize + gap;
    }
    QRect textRect(x, content.top(), textWidth + 2, content.height());
    int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic;
    if (look.enabled) {
        painter.setPen(Qt::black);
        painter.drawText(textRect, flags, shown);
    } else {
        // The light copy, one pixel down and right, goes first so that the grey word lies over it
        // and looks engraved.
        painter.setPen(Light());
        painter.drawText(textRect.translated(1, 1), flags, shown);
        painter.setPen(Shadow());
        painter.drawText(textRect, flags, shown);
    }
    if (look.focus) {
        // By now x stands at the word, past any glyph, so the frame surrounds the word alone.
        QRect focus(x - 3, content.top() + (content.height() - fm.height()) / 2 - 1, textWidth + 6, fm.height() + 2);
        QPen dotted(Qt::black, 1, Qt::DotLine);
        painter.setPen(dotted);
        // The face brush set for the outline is still active and would paint over the word.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(focus);
    }
    painter.restore();
}

void PaintStateButton(QPainter& painter, const QRect& area, const StateLook& look, const QFont& font) {
    painter.save();
    QFontMetrics fm(font);
    // The mark follows the font but is at least 11 pixels, unless the area is too low: a font 16
    // high gives 14 in an area 20 high, and an area 10 high limits it to 8.
    int box = std::min(area.height() - 2, std::max(11, fm.height() - 2));
    QRect mark(area.left() + 1, area.top() + (area.height() - box) / 2, box, box);
    QColor ground = look.down || !look.enabled ? Face() : QColor(Qt::white);
    if (look.radio) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPointF c = QRectF(mark).center();
        qreal r = box / 2.0;
        // A radio button is a diamond, its corners listed from the top clockwise. The edges beside
        // the top corner are drawn dark and those beside the bottom one light, which makes it look
        // sunken.
        QPolygonF outer({QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y()), QPointF(c.x(), c.y() + r), QPointF(c.x() - r, c.y())});
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground);
        painter.drawPolygon(outer);
        painter.setPen(QPen(Shadow(), 1.2));
        painter.drawLine(outer[3], outer[0]);
        painter.drawLine(outer[0], outer[1]);
        painter.setPen(QPen(Light(), 1.2));
        painter.drawLine(outer[1], outer[2]);
        painter.drawLine(outer[2], outer[3]);
        if (look.checked) {
            qreal q = r * 0.55;
            QPolygonF inner({QPointF(c.x(), c.y() - q), QPointF(c.x() + q, c.y()), QPointF(c.x(), c.y() + q), QPointF(c.x() - q, c.y())});
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.enabled ? QColor(0x10, 0x40, 0xC0) : Shadow());
            painter.drawPolygon(inner);
        }
        // Turned off here because the text and the focus frame are still to be drawn before the
        // painter is restored.
        painter.setRenderHint(QPainter::Antialiasing, false);
    } else {
        painter.fillRect(mark, ground);
        QRect r = mark.adjusted(0, 0, -1, -1);
        painter.setPen(Shadow());
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(Light());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        // The inset keeps the check mark clear of the box's edge lines.
        if (look.checked) PaintGlyph(painter, QRectF(mark).adjusted(1.5, 1.5, -1.5, -1.5), Glyph::Check, look.enabled);
    }
    painter.setFont(font);
    int gap = fm.horizontalAdvance(' ');
    // The label takes what is left beside the mark: in an area from 0 to 99 with the mark ending
    // at 14 and a gap of 4, it starts at 20 and is 79 wide.
    QRect text(mark.right() + gap + 2, area.top(), area.right() - mark.right() - gap - 2, area.height());
    int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic;
    if (look.enabled) {
        painter.setPen(Qt::black);
        painter.drawText(text, flags, look.text);
    } else {
        painter.setPen(Light());
        painter.drawText(text.translated(1, 1), flags, look.text);
        painter.setPen(Shadow());
        painter.drawText(text, flags, look.text);
    }
    if (look.focus) {
        // Measured with the same flags as the drawing, so the frame fits the label as shown; the
        // intersection keeps the frame inside the control when the label fills it.
        QRect used = fm.boundingRect(text, flags, look.text).adjusted(-2, -1, 2, 1);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(used.intersected(area.adjusted(0, 0, -1, -1)));
    }
    painter.restore();
}

void PaintMessageIcon(QPainter& painter, const QRect& area, UINT icon) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The outline's pen stays inside the area on every side, so that no
    // edge of the picture is cut off by the control's own.
    constexpr qreal Pen = 1.2;
    QRectF box(area);
    qreal s = std::min(box.width(), box.height()) - 2 * Pen;
    QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(static_cast<int>(s * 0.62));
    painter.setFont(f);
    // The type may carry other bits, such as the choice of buttons, so only the icon's are
    // compared.
    switch (icon & MB_ICONMASK) {
    case MB_ICONHAND: {
        // A red octagon with a white hand's bar: stop.
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees puts flat sides, not corners, at the top, bottom, left and
            // right. The first corner lies 0.46 of the side to the right of the centre and 0.19
            // below it.
            qreal a = (22.5 + 45.0 * i) * 3.14159265358979 / 180.0;
            octagon << QPointF(r.center().x() + std::cos(a) * s / 2, r.center().y() + std::sin(a) * s / 2);
        }
        painter.setPen(QPen(QColor(0x60, 0, 0), Pen));
        painter.setBrush(QColor(0xD0, 0x18, 0x18));
        painter.drawPolygon(octagon);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(r.left() + s * 0.2, r.center().y() - s * 0.09, s * 0.6, s * 0.18), 2, 2);
        break;
    }
    case MB_ICONQUESTION: {
        painter.setPen(QPen(QColor(0x10, 0x20, 0x70), Pen));
        // The gradient's centre is set up and to the left of the disc's, so that the disc looks
        // like a ball lit from there.
        QRadialGradient g(r.center() - QPointF(s * 0.15, s * 0.15), s * 0.7);
        g.setColorAt(0, QColor(0x80, 0xA8, 0xFF));
        g.setColorAt(1, QColor(0x10, 0x40, 0xC0));
        painter.setBrush(g);
        painter.drawEllipse(r);
        painter.setPen(Qt::white);
        painter.drawText(r, Qt::AlignCenter, "?");
        break;
    }
    case MB_ICONEXCLAMATION: {
        QPolygonF triangle;
        triangle << QPointF(r.center().x(), r.top() + s * 0.04) << QPointF(r.right(), r.bottom() - s * 0.06)
                 << QPointF(r.left(), r.bottom() - s * 0.06);
        painter.setPen(QPen(QColor(0x60, 0x48, 0x00), Pen));
        painter.setBrush(QColor(0xFF, 0xD0, 0x20));
        painter.drawPolygon(triangle);
        painter.setPen(Qt::black);
        // Lowering only the top edge moves the centred mark down by half as much, 0.07 of the
        // side, to where the triangle is wider.
        painter.drawText(r.adjusted(0, s * 0.14, 0, 0), Qt::AlignCenter, "!");
        break;
    }
    // Information boxes come here, and so does a type without icon bits, so there is a picture for
    // any value.
    default: {
        painter.setPen(QPen(QColor(0x10, 0x20, 0x70), Pen));
        painter.setBrush(Qt::white);
        painter.drawEllipse(r);
        QFont serif("DejaVu Serif");
        serif.setBold(true);
        serif.setItalic(true);
        serif.setPixelSize(static_cast<int>(s * 0.66));
        painter.setFont(serif);
        painter.setPen(QColor(0x10, 0x40, 0xC0));
        painter.drawText(r, Qt::AlignCenter, "i");
        break;
    }
    }
    painter.restore();
}

}  // namespace user::look
