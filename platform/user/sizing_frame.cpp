/*
 * Works out and paints a window's sizing border. SizingEdgesAt turns a point into the edges it
 * would pull, and those edges choose the cursor in SizingCursor and the new rectangle in
 * SizedGeometry. The functions keep no state, so the caller holds the starting rectangle and the
 * drag distance.
 */
#include "platform/user/sizing_frame.h"

#include <algorithm>

#include "platform/user/bwcc_look.h"

namespace user {

// Only points on the border count, but near a corner they pull two edges. In a 200 by 100 window
// with border 4 and corner 16, (2, 50) gives left and (2, 10) gives left and top. A corner smaller
// than the border would leave border points without an edge.
Qt::Edges SizingEdgesAt(const QSize& window, const QPoint& at, int border, int corner) {
    const QRect inside = QRect(QPoint(0, 0), window).adjusted(border, border, -border, -border);
    if (inside.contains(at) || !QRect(QPoint(0, 0), window).contains(at)) return {};
    Qt::Edges edges;
    if (at.x() < corner) edges |= Qt::LeftEdge;
    if (at.x() >= window.width() - corner) edges |= Qt::RightEdge;
    if (at.y() < corner) edges |= Qt::TopEdge;
    if (at.y() >= window.height() - corner) edges |= Qt::BottomEdge;
    return edges;
}

// The delta counts from the start of the drag, not from the last move. The edge opposite the
// pulled one stays put, and the minimum stops the pull: with left 100, right 299 and minimum width
// 80, a delta of 150 stops at left 220, since QRect's right is left + width - 1.
QRect SizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum) {
    QRect r = start;
    if (edges & Qt::LeftEdge) r.setLeft(std::min(start.left() + delta.x(), start.right() + 1 - minimum.width()));
    if (edges & Qt::RightEdge) r.setRight(std::max(start.right() + delta.x(), start.left() + minimum.width() - 1));
    if (edges & Qt::TopEdge) r.setTop(std::min(start.top() + delta.y(), start.bottom() + 1 - minimum.height()));
    if (edges & Qt::BottomEdge) r.setBottom(std::max(start.bottom() + delta.y(), start.top() + minimum.height() - 1));
    return r;
}

Qt::CursorShape SizingCursor(Qt::Edges edges) {
    bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top left and bottom right pull along one diagonal, the others along the other.
        bool leftTop = edges.testFlag(Qt::LeftEdge) == edges.testFlag(Qt::TopEdge);
        return leftTop ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) return Qt::SizeHorCursor;
    if (vertical) return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

void PaintSizingFrame(QPainter& p, const QRect& window, int border) {
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so it is
    // shrunk to keep the line inside the window.
    QRect outer = window.adjusted(0, 0, -1, -1);
    p.fillRect(QRect(window).adjusted(1, 1, -1, -1), look::Face());
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(outer);
    QRect raised = outer.adjusted(1, 1, -1, -1);
    p.setPen(look::Light());
    p.drawLine(raised.topLeft(), raised.topRight());
    p.drawLine(raised.topLeft(), raised.bottomLeft());
    p.setPen(look::Shadow());
    p.drawLine(raised.bottomLeft(), raised.bottomRight());
    p.drawLine(raised.topRight(), raised.bottomRight());
    // The inner edge, sunk towards the window's contents.
    QRect inner = outer.adjusted(border - 1, border - 1, -(border - 1), -(border - 1));
    // Lies on the border's last pixel: with border 4 it is drawn at 3, and the contents begin at
    // 4.
    p.setPen(look::Shadow());
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
}

}  // namespace user
