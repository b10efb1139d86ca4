/*
 * Paints and runs a caption bar for a window: a system-menu box on the left, the title in the
 * middle and a close box on the right. Both boxes are computed from the current size, so painting
 * and hit tests agree. A press opens the menu, arms the close box or starts moving the window;
 * later mouse events act on the closeDown_ and dragging_ flags that the press left behind. Closing
 * waits for the release.
 */
#include "platform/user/caption_bar.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/user/bwcc_look.h"
#include "platform/user/menus.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

constexpr int BoxMargin = 2;   // around each box inside the bar
constexpr int TextMargin = 6;  // between the caption and the boxes

}  // namespace

// True only when the style has neither a minimize nor a maximize box.
bool WantsOwnFrame(DWORD style) { return !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)); }

CaptionBar::CaptionBar(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
    setFont(CaptionFont());
    // A click on the bar must not take the focus from the control that has it.
    setFocusPolicy(Qt::NoFocus);
}

QFont CaptionBar::CaptionFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

int CaptionBar::BarHeight() { return QFontMetrics(CaptionFont()).height() + 6; }

int CaptionBar::WidthFor(const QString& caption) {
    // Each box is given a full square of the bar's height, more than it fills. With a height of 19
    // and a caption of 100 the width is 38 + 12 + 100 = 150; painting then has 105 left for the
    // text, so it is not shortened.
    int box = BarHeight();
    return 2 * box + 2 * TextMargin + QFontMetrics(CaptionFont()).horizontalAdvance(caption);
}

QSize CaptionBar::sizeHint() const { return QSize(WidthFor(window()->windowTitle()), BarHeight()); }

QRect CaptionBar::menuBox() const {
    int side = height() - 2 * BoxMargin;
    return QRect(BoxMargin, BoxMargin, side, side);
}

QRect CaptionBar::closeBox() const {
    int side = height() - 2 * BoxMargin;
    return QRect(width() - BoxMargin - side, BoxMargin, side, side);
}

QPoint CaptionBar::systemMenuPlace() const { return mapToGlobal(QPoint(menuBox().left(), height())); }

// Keeps the menu box drawn pressed for as long as the caller reports the menu open.
void CaptionBar::setMenuOpen(bool open) {
    menuOpen_ = open;
    update();
}

void CaptionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    bool active = window()->isActiveWindow();
    p.fillRect(rect(), active ? QColor(0x00, 0x00, 0x80) : QColor(0x80, 0x80, 0x80));
    // The system-menu box: a raised square with the bar of the old desktop.
    auto raisedBox = [&](const QRect& box, bool down) {
        p.fillRect(box, look::Face());
        p.setPen(down ? look::Shadow() : look::Light());
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(down ? look::Light() : QColor(0x40, 0x40, 0x40));
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
    };
    QRect menu = menuBox();
    raisedBox(menu, menuOpen_);
    // Scales with the box but stays at least 2 pixels high: a 15-pixel box gives a bar of 9 by 2.
    int barHeight = std::max(2, menu.height() / 6);
    QRect bar(menu.left() + menu.width() / 5, menu.center().y() - barHeight / 2, menu.width() - 2 * (menu.width() / 5),
              barHeight);
    p.fillRect(bar.translated(1, 1), QColor(0x40, 0x40, 0x40));
    p.fillRect(bar, Qt::white);
    QRect close = closeBox();
    raisedBox(close, closeDown_);
    QRectF cross = QRectF(close).adjusted(close.width() * 0.28, close.height() * 0.28, -close.width() * 0.28,
                                          -close.height() * 0.28);
    if (closeDown_) cross.translate(1, 1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
    p.setRenderHint(QPainter::Antialiasing, false);
    QRect text(menu.right() + TextMargin, 0, close.left() - menu.right() - 2 * TextMargin, height());
    p.setPen(active ? Qt::white : QColor(0xD4, 0xD4, 0xD0));
    p.setFont(font());
    p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, text.width()));
}

void CaptionBar::mousePressEvent(QMouseEvent* event) {
    // The right button opens the system menu anywhere on the bar, and any button does so on the
    // menu box.
    if (event->button() == Qt::RightButton || menuBox().contains(event->position().toPoint())) {
        OpenSystemMenu(window_, systemMenuPlace());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (closeBox().contains(event->position().toPoint())) {
        closeDown_ = true;
        update();
        return;
    }
    // The desktop moves the window where it can; by hand elsewhere.
    if (window()->windowHandle() && window()->windowHandle()->startSystemMove()) return;
    // Reached when the desktop declined the move. The offset from the window's corner to the
    // pointer stays fixed: a press at 500,300 on a window at 450,280 keeps 50,20, so moving to
    // 510,300 puts the window at 460,280.
    dragging_ = true;
    dragFrom_ = event->globalPosition().toPoint() - window()->pos();
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) window()->move(event->globalPosition().toPoint() - dragFrom_);
    bool down = closeDown_ && closeBox().contains(event->position().toPoint());
    // Leaving the close box cancels the press for good; coming back with the button still held
    // does not arm it again.
    if (closeDown_ && !down) {
        closeDown_ = false;
        update();
    }
}

void CaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    if (!closeDown_) return;
    // Cleared before close(), so the box is drawn raised again if the window refuses to close.
    closeDown_ = false;
    update();
    // The window's Close, as the desktop's button gives it.
    if (closeBox().contains(event->position().toPoint())) window()->close();
}

}  // namespace user
