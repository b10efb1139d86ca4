/*
 * Settles whether and where a top-level window may be placed. SetWindowPos asks
 * TopLevelPositionsKnown first, then either moves the window to the corner PlaceOnDesktop gives or
 * calls NoteTopLevelPositionsUnknown. The platform answer and the notice's flag are each kept for
 * the life of the process.
 */
#include "platform/user/window_positions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

#include "platform/user/dialog.h"

namespace user {

bool TopLevelPositionsKnown() {
    // The first call must come after the application object is made: the platform name is empty
    // before that, and the answer is kept.
    static const bool known = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return known;
}

QPoint PlaceOnDesktop(QPoint corner, const QSize& frame) {
    const QRect wanted(corner, frame);
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(wanted)) return corner;
    return KeepOnScreen(corner, frame);
}

void NoteTopLevelPositionsUnknown() {
    static bool said = false;
    if (said) return;
    said = true;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    std::fprintf(stderr,
                 "%s: this Wayland desktop does not let programs place their windows or tell where "
                 "they are; window positions are neither set nor saved\n",
                 program.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace user
