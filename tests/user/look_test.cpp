// The library's drawings stay inside the room they are given: whatever is
// drawn outside would be cut off by the control.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/user/bwcc_look.h"

namespace {

// Pixels painted outside the area, with the area drawn in a larger canvas.
int PaintedOutside(const QSize& size, qreal scale, UINT icon) {
    constexpr int Margin = 6;
    QImage canvas(QSize(size.width() + 2 * Margin, size.height() + 2 * Margin) * scale, QImage::Format_ARGB32);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    QRect area(QPoint(Margin, Margin), size);
    {
        QPainter painter(&canvas);
        user::look::PaintMessageIcon(painter, area, icon);
    }
    QRect inside(area.topLeft() * scale, area.size() * scale);
    int outside = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (!inside.contains(x, y) && qAlpha(canvas.pixel(x, y)) != 0) ++outside;
    return outside;
}

TEST(Look, MessageIconsStayWholeInTheirControl) {
    const UINT icons[] = {MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK};
    // The box's icon control at the sizes its dialog units give, square and not.
    const QSize sizes[] = {{30, 29}, {33, 36}, {22, 22}, {29, 30}};
    for (UINT icon : icons)
        for (const QSize& size : sizes)
            for (qreal scale : {1.0, 2.0}) {
                SCOPED_TRACE(testing::Message() << "icon " << icon << ", " << size.width() << "x" << size.height()
                                                << ", scale " << scale);
                EXPECT_EQ(PaintedOutside(size, scale, icon), 0);
            }
}

}  // namespace

namespace {

// The face (glyph and word) of a push button, clear of its border: the
// pixels that differ from a blank button lie inside its bevel with room.
TEST(Look, ButtonFacesKeepClearOfTheBorder) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const user::look::Glyph glyphs[] = {user::look::Glyph::Check, user::look::Glyph::Cross, user::look::Glyph::Question};
    const char* words[] = {"OK", "Cancel", "Help"};
    // 40 by 26 dialog units, the operation dialogs' buttons, and narrower.
    for (QSize size : {QSize(60, 39), QSize(56, 36), QSize(48, 30)})
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << words[i] << " on " << size.width() << "x" << size.height());
            auto paint = [&](const QString& text, user::look::Glyph glyph) {
                QImage image(size, QImage::Format_ARGB32);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                user::look::ButtonLook look;
                look.text = text;
                look.glyph = glyph;
                user::look::PaintPushButton(painter, QRect(QPoint(0, 0), size), look, font);
                return image;
            };
            QImage face = paint(words[i], glyphs[i]);
            QImage blank = paint("", user::look::Glyph::None);
            QRect used;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (face.pixel(x, y) != blank.pixel(x, y)) used |= QRect(x, y, 1, 1);
            EXPECT_FALSE(used.isEmpty());
            EXPECT_TRUE(QRect(QPoint(0, 0), size).adjusted(5, 4, -5, -4).contains(used))
                << "face " << used.left() << ".." << used.right() << " in " << size.width();
        }
}

}  // namespace

// A dialog's face: its points lie where the window's grid puts them,
// whatever part of it is painted, and nothing is painted outside the part.
TEST(Look, TheDialogTextureKeepsItsGridInEveryPartPainted) {
    const QColor face(0xD4, 0xD4, 0xD0), lit(0xDC, 0xDC, 0xD8);
    for (const QRect& area : {QRect(0, 0, 40, 24), QRect(3, 5, 37, 29), QRect(6, 2, 1, 9)}) {
        SCOPED_TRACE(area.x() * 100 + area.y());
        QImage canvas(48, 40, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            user::look::PaintDialogBackground(painter, area, true);
        }
        int wrong = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const bool point = y % 4 == 0 && x % 4 == ((y / 4) % 2) * 2;
                const QRgb expected = !area.contains(x, y) ? qRgba(0, 0, 0, 0) : (point ? lit : face).rgba();
                if (canvas.pixel(x, y) != expected) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}
