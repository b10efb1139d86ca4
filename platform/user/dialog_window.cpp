/*
 * Gives a dialog its Qt window and turns Qt events into window messages. DialogWindow stacks an
 * optional caption bar and menu bar above a client area, inside a frame it may draw itself; chrome
 * measures what surrounds the client and layoutChildren places the parts by the same sums, so the
 * two must change together. Close, move, size and state events reach the dialog as WM_CLOSE,
 * WM_MOVE and WM_SIZE, provided FindRecord still knows its handle. The client paints the
 * background and keeps the overlay, a transparent picture, at its own size.
 */
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QWindow>

#include "platform/user/bwcc_look.h"
#include "platform/user/caption_bar.h"
#include "platform/user/dialog.h"
#include "platform/user/menus.h"
#include "platform/user/sizing_frame.h"
#include "platform/user/wayland_focus.h"
#include "platform/user/window_positions.h"

namespace user {

constexpr WPARAM SizeRestored = 0;
constexpr WPARAM SizeMinimized = 1;
constexpr WPARAM SizeMaximized = 2;

PaintOverlay::PaintOverlay(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through to the widgets underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

// Brings the image to the widget's size on demand, keeping the old drawing at the top left;
// shrinking crops it. A side of 0 becomes 1, so 0 by 40 gives a 1 by 40 image, since QPainter
// cannot paint on a null one.
QImage& PaintOverlay::picture() {
    if (picture_.size() != size()) {
        QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        if (!picture_.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, picture_);
        }
        picture_ = grown;
    }
    return picture_;
}

void PaintOverlay::clear(const QRect& area) {
    QImage& image = picture();
    QPainter p(&image);
    // Painting transparent in the default mode would leave the pixels as they are; Clear erases
    // them.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(area, Qt::transparent);
    update(area);
}

void PaintOverlay::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

// paintEvent draws the stored image as it is, so the size is adjusted here.
void PaintOverlay::resizeEvent(QResizeEvent*) { picture(); }

DialogClient::DialogClient(HWND dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
    setAutoFillBackground(false);
}

void DialogClient::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    DialogState* state = DialogOf(dialog_);
    look::PaintDialogBackground(p, rect(), state && state->bordlg);
    (void)event;
}

void DialogClient::contextMenuEvent(QContextMenuEvent* event) {
    WindowRecord* record = FindRecord(dialog_);
    if (record && (record->style & WS_SYSMENU)) OpenSystemMenu(dialog_, event->globalPos());
}

void DialogClient::resizeEvent(QResizeEvent*) {
    if (DialogState* state = DialogOf(dialog_))
        if (state->overlay) state->overlay->setGeometry(rect());
}

DialogWindow::DialogWindow(HWND dialog) : QWidget(nullptr, Qt::Dialog), dialog_(dialog) {
    // layoutChildren uses the client without a check, so it has to exist from the start.
    client_ = new DialogClient(dialog, this);
    setPalette(look::Palette());
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void DialogWindow::setMenuBar(QMenuBar* bar) {
    if (menuBar_ && menuBar_ != bar) {
        menuBar_->hide();
        // Deletion waits for the event loop, so a bar can be replaced while one of its own
        // handlers is still running.
        menuBar_->deleteLater();
    }
    menuBar_ = bar;
    if (bar) {
        bar->setParent(this);
        // setParent hides a widget, so the bar has to be shown again.
        bar->show();
    }
    layoutChildren();
    keepSizingMinimum();
}

void DialogWindow::setOwnFrame(bool caption, bool sizing) {
    ownFrame_ = true;
    sizing_ = sizing;
    if (caption && !caption_) caption_ = new CaptionBar(dialog_, this);
    // The border shows where it can be grabbed.
    setMouseTracking(sizing);
    layoutChildren();
    keepSizingMinimum();
}

void DialogWindow::keepSizingMinimum() {
    // Never so small that the title bar's boxes or the border overlap.
    if (!sizing_) return;
    // With a frame of 4, a bar height of 20 and no menu bar, the margins are 4, 24, 4 and 4, and
    // the minimum is 68 by 48.
    QMargins around = chrome();
    setMinimumSize(around.left() + around.right() + 3 * CaptionBar::BarHeight(),
                   around.top() + around.bottom() + CaptionBar::BarHeight());
}

int DialogWindow::frameWidth() const {
    if (!ownFrame_) return 0;
    return sizing_ ? SizingFrameWidth : OwnFrameWidth;
}

QMargins DialogWindow::chrome() const {
    int frame = frameWidth();
    QMenuBar* bar = menuBar_;
    int top = frame + (caption_ ? CaptionBar::BarHeight() : 0) + (bar ? bar->sizeHint().height() : 0);
    return QMargins(frame, top, frame, frame);
}

void DialogWindow::setClientSize(const QSize& size) {
    QMargins around = chrome();
    resize(size.width() + around.left() + around.right(), size.height() + around.top() + around.bottom());
    // Qt holds back the resize event of a hidden window and sends none for an unchanged size;
    // laying out here gives the client its size at once.
    layoutChildren();
}

void DialogWindow::layoutChildren() {
    int frame = frameWidth();
    int y = frame;
    int inner = width() - 2 * frame;
    if (caption_) {
        caption_->setGeometry(frame, y, inner, CaptionBar::BarHeight());
        y += CaptionBar::BarHeight();
    }
    if (QMenuBar* bar = menuBar_) {
        int barHeight = bar->sizeHint().height();
        bar->setGeometry(frame, y, inner, barHeight);
        y += barHeight;
    }
    client_->setGeometry(frame, y, inner, height() - y - frame);
}

void DialogWindow::setVisible(bool visible) {
    // Has to run before QWidget hides the window.
    if (!visible) UnmapBeforeHiding(this);
    QWidget::setVisible(visible);
}

void DialogWindow::paintEvent(QPaintEvent*) {
    if (!ownFrame_) return;
    QPainter p(this);
    if (sizing_) {
        PaintSizingFrame(p, rect(), SizingFrameWidth);
        return;
    }
    // A raised frame of two lines, as a dialog frame was drawn.
    QRect outer = rect().adjusted(0, 0, -1, -1);
    QRect inner = outer.adjusted(1, 1, -1, -1);
    p.setPen(look::Light());
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
    // Drawn after the light lines, so the two corners they share end up in shadow.
    p.setPen(look::Shadow());
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(outer);
}

// The children cover all but the frame: a press here is on the border.
void DialogWindow::mousePressEvent(QMouseEvent* event) {
    Qt::Edges edges = sizing_ ? SizingEdgesAt(size(), event->position().toPoint(), SizingFrameWidth, CaptionBar::BarHeight())
                              : Qt::Edges{};
    if (!edges || event->button() != Qt::LeftButton || !TakesInput(this)) return QWidget::mousePressEvent(event);
    // The desktop sizes the window where it can; by hand elsewhere.
    if (windowHandle() && windowHandle()->startSystemResize(edges)) return;
    // Start of sizing by hand: mouseMoveEvent works from this geometry and grab point until the
    // release clears the edges.
    sizingEdges_ = edges;
    sizingFrom_ = geometry();
    sizingGrab_ = event->globalPosition().toPoint();
}

void DialogWindow::mouseMoveEvent(QMouseEvent* event) {
    if (sizingEdges_) {
        // The offset is taken from the grab point, not from the last move, so stopping at the
        // minimum size builds up no error. Global positions are needed because the widget's own
        // coordinates shift when its left or top edge moves.
        setGeometry(SizedGeometry(sizingFrom_, sizingEdges_, event->globalPosition().toPoint() - sizingGrab_,
                                  minimumSize()));
        return;
    }
    if (sizing_) setCursor(SizingCursor(SizingEdgesAt(size(), event->position().toPoint(), SizingFrameWidth,
                                                      CaptionBar::BarHeight())));
}

void DialogWindow::mouseReleaseEvent(QMouseEvent* event) {
    sizingEdges_ = {};
    QWidget::mouseReleaseEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The window's Close is a message to the window; only DestroyWindow
    // takes it away.
    // A disabled window (the owner of a modal run) takes no input, its
    // Close button included.
    event->ignore();
    // Sent last, with no member used afterwards, because handling WM_CLOSE may destroy the dialog.
    if (FindRecord(dialog_) && IsWindowEnabled(dialog_)) SendMessage(dialog_, WM_CLOSE, 0, 0);
}

void DialogWindow::moveEvent(QMoveEvent*) {
    // A place the display will not tell is no move.
    if (!isVisible() || !FindRecord(dialog_) || (isWindow() && !TopLevelPositionsKnown())) return;
    // WM_MOVE carries the client's corner, not the frame's, in 16 bits each: an x of -5 travels as
    // 0xFFFB, so a reader must sign-extend it.
    QPoint origin = client_->mapToGlobal(QPoint(0, 0));
    SendMessage(dialog_, WM_MOVE, 0, MAKELPARAM(origin.x() & 0xFFFF, origin.y() & 0xFFFF));
}

void DialogWindow::resizeEvent(QResizeEvent*) {
    layoutChildren();
    // Sizes set while the dialog is being built are not news to it.
    if (!isVisible() || !FindRecord(dialog_)) return;
    // Minimized is tested first because a maximized window keeps that state while minimized. The
    // size sent is the client's, already updated by the layout above.
    SendMessage(dialog_, WM_SIZE, isMinimized() ? SizeMinimized : isMaximized() ? SizeMaximized : SizeRestored,
                MAKELPARAM(client_->width(), client_->height()));
}

void DialogWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (caption_ && (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange))
        caption_->update();
    if (event->type() != QEvent::WindowStateChange || !FindRecord(dialog_)) return;
    // A change of state need not change the widget's size, so WM_SIZE is sent from here too; when
    // both change, the dialog can receive it twice.
    SendMessage(dialog_, WM_SIZE, isMinimized() ? SizeMinimized : isMaximized() ? SizeMaximized : SizeRestored,
                MAKELPARAM(client_->width(), client_->height()));
}

}  // namespace user
