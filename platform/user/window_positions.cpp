/*
 * Decides from Qt's platform name whether top-level windows can be placed, and prints a warning
 * when asked to. Each function keeps a static local, so the test and the message happen once per
 * process.
 */
#include "platform/user/window_positions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace user {

bool TopLevelPositionsKnown() {
    // The first answer is kept, so the first call must come after the QGuiApplication exists.
    static const bool known = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return known;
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
