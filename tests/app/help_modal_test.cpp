// Help opened from a dialog's Help button must take input beside that
// modal dialog, and must outlive it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "app/about.h"
#include "app/startup.h"
#include "platform/help.h"
#include "services/program.h"
#include "tests/support/app_world.h"

namespace {

QPushButton* HelpButton(const QString& text) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->objectName() != "HelpViewer") continue;
        for (QPushButton* button : top->findChildren<QPushButton*>())
            if (button->text() == text) return button;
    }
    return nullptr;
}

}  // namespace

TEST(HelpViewer, TakesInputBesideAModalDialog) {
    AppWorld world;
    world.settings("");
    testdriver::Ui ui;
    world.start(ui);
    ui.onDialog("About", [&](testdriver::Dialog& about) {
        WinHelp(about.hwnd(), HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>("Diff"));
        QPushButton* contents = HelpButton("&Contents");
        ASSERT_NE(contents, nullptr);
        QTest::mouseClick(contents, Qt::LeftButton);
        ui.pump(20);
        EXPECT_EQ(HelpViewerTopicTitle(), "Quillmark Help");
        about.click(IDOK);
    });
    ui.menu(MainWindow, "&Help", "&About...");
    ui.pump(20);
    // The dialog went; the viewer stays and still takes input.
    ASSERT_TRUE(HelpViewerOpen());
    QPushButton* back = HelpButton("&Back");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(HelpViewerTopicTitle(), "Diff");
    // Esc closes it.
    QTest::keyClick(back->window(), Qt::Key_Escape);
    ui.pump(20);
    EXPECT_FALSE(HelpViewerOpen());
}
