// The sizing border of the layer's own frame: which edges a point of it
// grabs, the window's place while they are dragged, and its look.
#pragma once

#include <QPainter>
#include <QRect>

namespace user {

// The width of a sizing border on each side (a plain frame is narrower).
constexpr int SizingFrameWidth = 4;

// The edges a point of the window grabs: those whose border it is on, and
// both of a corner within a caption's height of it. None inside the border.
Qt::Edges SizingEdgesAt(const QSize& window, const QPoint& at, int border, int corner);
// The window's place after its edges moved by delta from where they were,
// never smaller than the minimum (the opposite edges stay where they are).
QRect SizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum);
// The cursor that shows which way the edges go.
Qt::CursorShape SizingCursor(Qt::Edges edges);
// A raised band of the border's width around the window.
void PaintSizingFrame(QPainter& painter, const QRect& window, int border);

}  // namespace user
