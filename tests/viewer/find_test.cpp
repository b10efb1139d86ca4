// Find and Find next in the viewer and the report window, by their menu
// items and their keys, without regard to case unless asked, going on from
// the top at the end with a message; and the report window, which shows a
// report of any size whole and follows its window's size.
#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/help.h"
#include "services/program.h"
#include "settings/settings_file.h"
#include "tests/support/viewer_world.h"
#include "viewer/find.h"
#include "viewer/report_window.h"
#include "viewer/text_viewer.h"

namespace {

constexpr const char* WentRound = "Find reached the end and went on from the top.";

std::pair<int, int> Selection(const Dialog& d) {
    auto packed = static_cast<std::uintptr_t>(SendMessage(d.item(ViewerTextId), EM_GETSEL, 0, 0));
    return {LOWORD(packed), HIWORD(packed)};
}

// Answers the Find dialog with a text (and Match case when asked).
void AnswerFind(Ui& ui, const std::string& text, bool matchCase = false) {
    ui.onDialog(FindTemplate, [text, matchCase](Dialog& f) {
        EXPECT_EQ(f.caption(), "Find");
        f.clear(FindWhatField);
        EXPECT_FALSE(f.enabled(IDOK)) << "Find next without a text";
        f.type(FindWhatField, text);
        if (f.checked(MatchCaseBox) != matchCase) f.click(MatchCaseBox);
        f.click(IDOK);
    });
}

class FindTest : public ::testing::Test {
protected:
    void SetUp() override {
        FindWhat.clear();
        FindMatchCase = false;
    }
};

TEST_F(FindTest, TheViewerFindsByItsMenuAndKeysAndGoesOnFromTheTop) {
    ViewerWorld world;
    const std::string file = world.report("rlog.tmp", "revision 1.2\nAuthor: ann\nrevision 1.1\nauthor: bob\n");
    Ui ui;
    OpenViewer(ui, file, [&](Dialog& d) {
        HWND v = d.hwnd();
        // After the seven commands of the Part's menu.
        EXPECT_TRUE(ui.menuEnabled(v, "&Edit", "&Find...\tCtrl+F"));
        EXPECT_TRUE(ui.menuEnabled(v, "&Edit", "Find &next\tF3"));
        AnswerFind(ui, "AUTHOR");
        ui.menu(v, "&Edit", "&Find...");
        EXPECT_EQ(Selection(d), std::make_pair(14, 20));
        d.key(ViewerTextId, VK_F3);
        EXPECT_EQ(d.selectedText(ViewerTextId), "author");
        ui.onMessage(WentRound);
        d.key(IDOK, VK_F3);  // whichever control has the focus
        EXPECT_EQ(Selection(d), std::make_pair(14, 20));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages().back().type & MB_ICONMASK, MB_ICONASTERISK);
        // Match case finds the lower-case one only; Ctrl+F asks again, with
        // the last text filled in.
        ui.onDialog(FindTemplate, [](Dialog& f) {
            EXPECT_EQ(f.text(FindWhatField), "AUTHOR");
            EXPECT_TRUE(f.enabled(IDOK));
            f.clear(FindWhatField);
            f.type(FindWhatField, "author");
            f.click(MatchCaseBox);
            f.click(IDOK);
        });
        d.key(ViewerTextId, 'F', FCONTROL);
        EXPECT_EQ(Selection(d), std::make_pair(41, 47));
        AnswerFind(ui, "nobody", true);
        ui.onMessage("Cannot find \"nobody\".");
        ui.menu(v, "&Edit", "&Find...");
        EXPECT_EQ(Selection(d), std::make_pair(41, 47)) << "a text found nowhere moved the selection";
        // Cancel finds nothing and keeps the text looked for.
        ui.onDialog(FindTemplate, [](Dialog& f) { f.click(IDCANCEL); });
        ui.menu(v, "&Edit", "&Find...");
        EXPECT_EQ(FindWhat, "nobody");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(world.read("rlog.tmp"), "revision 1.2\nAuthor: ann\nrevision 1.1\nauthor: bob\n");
}

TEST_F(FindTest, FindNextBeforeAnyFindAsksForTheText) {
    ViewerWorld world;
    Ui ui;
    OpenViewer(ui, world.report("r.tmp", "one two"), [&](Dialog& d) {
        AnswerFind(ui, "two");
        ui.menu(d.hwnd(), "&Edit", "Find &next");
        EXPECT_EQ(d.selectedText(ViewerTextId), "two");
        ui.onDialog(FindTemplate, [](Dialog& f) {
            f.click(IDHELP);
            EXPECT_EQ(HelpViewerTopicTitle(), "Find");
            WinHelp(0, HelpFileName, HELP_QUIT, 0);
            f.click(IDCANCEL);
        });
        d.key(ViewerTextId, 'F', FCONTROL);
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
}

// A report far beyond the viewer's 65,534 bytes: the report window shows
// every line of it, finds in all of it, copies what is selected, and
// keeps its text filling the window as the window is sized.
TEST_F(FindTest, TheReportWindowShowsAndSearchesAReportOfAnySize) {
    std::string report;
    for (int i = 0; i < 30000; ++i) report += "revision 1." + std::to_string(i) + "\r\ndate: 2024; author: ann\r\n";
    report += "the very last line";
    ASSERT_GT(report.size(), 65535u * 10);
    Ui ui;
    ui.onDialog(ReportWindowTemplate, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "RCS log of [a.c]");
        std::vector<testdriver::ViewRow> rows = d.rows(ReportTextId);
        ASSERT_EQ(rows.size(), 60001u);
        EXPECT_EQ(rows.back().left, "the very last line");
        EXPECT_TRUE(d.hasFocus(ReportTextId));
        AnswerFind(ui, "VERY LAST");
        d.key(ReportTextId, 'F', FCONTROL);
        EXPECT_EQ(d.selectedText(ReportTextId), "very last");
        EXPECT_GT(d.firstVisibleRow(ReportTextId), 59000u);
        d.key(ReportTextId, 'C', FCONTROL);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "very last");
        ui.onMessage(WentRound);
        d.key(IDOK, VK_F3);
        ui.menu(d.hwnd(), "&Edit", "&Select All");
        ui.menu(d.hwnd(), "&Edit", "&Copy");
        // Each CR LF is one line end in what is copied.
        EXPECT_EQ(QGuiApplication::clipboard()->text().size(), static_cast<qsizetype>(report.size() - 60000));
        // The text follows the window; the buttons keep their size under it.
        RECT before, after, button;
        GetWindowRect(d.item(ReportTextId), &before);
        GetWindowRect(d.hwnd(), &after);
        MoveWindow(d.hwnd(), after.left, after.top, after.right - after.left + 200, after.bottom - after.top + 100, TRUE);
        testdriver::Pump(20);
        GetWindowRect(d.item(ReportTextId), &after);
        EXPECT_EQ(after.right - after.left, before.right - before.left + 200);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 100);
        GetWindowRect(d.item(IDOK), &button);
        EXPECT_GT(button.top, after.bottom);
        d.click(IDOK);
    });
    OpenReportWindow(0, report, "RCS log of [a.c]", "History");
    EXPECT_TRUE(ui.scriptDone());
}

// The viewer keeps the Part's rule and message for a report it has to
// cut; a caller that asks for it also gets the whole report offered, in
// the report window, once the viewer shows. Other callers get no question.
TEST_F(FindTest, ACutReportIsOfferedWholeWhereTheCallerAsks) {
    ViewerWorld world;
    std::string log;
    while (log.size() < 70000) log += "revision 1." + std::to_string(log.size()) + "\n";
    log += "end of log\n";
    const std::string file = world.report("rlog.tmp", log);
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        Ui ui;
        ui.onMessage("too large, loading first 65534 bytes.");
        ui.onDialog(ViewerTemplate, [&](Dialog& d) {
            const std::string first = log.substr(0, 65534);
            EXPECT_EQ(d.text(ViewerTextId).size(), first.size() + std::count(first.begin(), first.end(), '\n'))
                << "not the first 65,534 bytes";
            EXPECT_TRUE(d.isOpen()) << "the viewer stays after the report window";
            d.click(IDOK);
        });
        bool wholeShown = false;
        if (offered) {
            ui.onMessage("The whole report has " + std::to_string(log.size()) + " bytes. Open all of it", IDYES);
            ui.onDialog(ReportWindowTemplate, [&](Dialog& r) {
                wholeShown = r.rows(ReportTextId).back().left == "end of log";
                EXPECT_EQ(r.caption(), "RCS log of [a.c]");
                r.click(IDOK);
            });
        }
        OpenTextViewer(0, file, "RCS log of [a.c]", "History", offered);
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(wholeShown, offered);
        EXPECT_EQ(ui.messages().size(), offered ? 2u : 1u);
    }
    // No to the question keeps the viewer as it was.
    Ui ui;
    ui.onMessage("too large, loading first 65534 bytes.");
    ui.onDialog(ViewerTemplate, [&](Dialog& d) {
        EXPECT_TRUE(d.isOpen());
        d.click(IDOK);
    });
    ui.onMessage("Open all of it in a report window?", IDNO);
    OpenTextViewer(0, file, "RCS log of [a.c]", "History", true);
    EXPECT_TRUE(ui.scriptDone());
}

}  // namespace
