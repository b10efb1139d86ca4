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
