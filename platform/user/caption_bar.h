// The title bar and frame the layer draws itself for dialogs and message
// boxes: the system-menu box, the caption and Close, nothing more, whatever
// the desktop's window manager would add, with a sizing border where the
// style asks for one. Windows whose style asks for a minimise or maximise
// box keep the desktop's frame.
#pragma once

#include <QFont>
#include <QWidget>

#include "platform/user.h"

namespace user {

// Whether a window of this style gets the layer's frame (and its title bar
// when the style has WS_CAPTION).
bool WantsOwnFrame(DWORD style);
// The width of the layer's frame on each side.
constexpr int OwnFrameWidth = 2;

class CaptionBar : public QWidget {
public:
    CaptionBar(HWND window, QWidget* parent);
    static QFont CaptionFont();
    static int BarHeight();
    // The narrowest bar that shows the caption whole beside its two boxes.
    static int WidthFor(const QString& caption);
    QSize sizeHint() const override;
    // Where the system menu drops from its box, in screen coordinates.
    QPoint systemMenuPlace() const;
    // The box shows pressed while its menu is open.
    void setMenuOpen(bool open);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QRect menuBox() const;
    QRect closeBox() const;
    HWND window_;
    bool menuOpen_ = false;
    bool closeDown_ = false;
    bool dragging_ = false;
    QPoint dragFrom_;
};

}  // namespace user
