// The text views (a report of any size, two texts side by side), Find in
// every control that has text, a dialog's own keys and timers that call a
// procedure.
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/resources.h"
#include "platform/testdriver.h"
#include "platform/user/window_table.h"
#include "platform/windows.h"

namespace {

using testdriver::Dialog;
using testdriver::ViewRow;

// Runs one dialog, built from a script in this code, to check the report view, the two-column
// view, finding text and the dialog's own keys; a last test checks a timer that has no window.
// RunViews loads the script, empties the shared commands list and calls a test's handler while the
// dialog is open, then clicks OK to end the run. ViewsProc adds every WM_COMMAND to that list, so
// a handler can count notices by control number and code. Send, Find and SetColumns turn a
// control's number into its window and pack the message for it. The numbers here are also written
// out in Script, and both places must agree.
constexpr int Report = 150, Diff = 151, Edit = 152, List = 153;
// The accelerator test picks these commands out of the list by the range FindCommand to
// GrayedCommand, so a new command must fall inside 40 to 42 or that range must grow.
constexpr int FindCommand = 40, NextCommand = 41, GrayedCommand = 42;

// The dialog, its menu and its key table share the name LayerViews. Command 42 is grayed in the
// menu and still bound to F4, which gives the accelerator test a key that must be refused. The
// list box has no sorting style, so its items stay in the order they are added.
const char* Script = R"(
LayerViews DIALOG 10, 10, 300, 200
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
CLASS "bordlg"
MENU LayerViews
BEGIN
  CONTROL "", 150, "ReportView", WS_BORDER | WS_TABSTOP, 4, 4, 140, 90
  CONTROL "", 151, "DiffView", WS_BORDER | WS_TABSTOP, 150, 4, 146, 90
  CONTROL "", 152, "EDIT", ES_MULTILINE | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 4, 100, 140, 60
  CONTROL "", 153, "LISTBOX", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 150, 100, 146, 60
  CONTROL "Button", 1, "BorBtn", BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 170, 60, 26
END

LayerViews MENU
BEGIN
  POPUP "&Edit"
  BEGIN
    MENUITEM "&Find...\tCtrl+F", 40
    MENUITEM "Find &next\tF3", 41
    MENUITEM "Grayed", 42, GRAYED
  END
END

LayerViews ACCELERATORS
BEGIN
  "F", 40, VIRTKEY, CONTROL
  VK_F3, 41, VIRTKEY
  VK_F4, 42, VIRTKEY
END
)";

// Each entry is the low word of wParam and the high word of lParam. For a control that is its
// number and its notification code; for a key of the table it is the command and 1.
std::vector<std::pair<int, WORD>> commands;

BOOL ViewsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // The table is attached while the dialog initialises, so the keys work from the first one
        // a handler presses.
        SetDialogAccelerators(dialog, LoadAccelerators(GetAppInstance(), "LayerViews"));
        return TRUE;
    case WM_COMMAND:
        // Recorded before the dialog can end, so the OK that closes a run is in the list too.
        commands.push_back({LOWORD(wParam), HIWORD(static_cast<std::uintptr_t>(lParam))});
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

void RunViews(std::function<void(Dialog&)> handler) {
    // The script is added once for the whole process, as many tests share it. If adding fails, the
    // assertion returns before loaded is set, and the next test tries again.
    static bool loaded = false;
    if (!loaded) {
        ResourceError error;
        ASSERT_TRUE(AddResourceScript(Script, "text_views.rc", &error)) << error.text();
        loaded = true;
    }
    // The previous run leaves its entries behind, its closing OK among them, and the tests count
    // entries exactly.
    commands.clear();
    testdriver::RunDialog("LayerViews", 0, ViewsProc, [&](Dialog& d) {
        handler(d);
        // A failed ASSERT in a handler returns from the handler alone, so this click still comes
        // and the modal run ends instead of hanging.
        d.click(IDOK);
    });
}

LRESULT Send(const Dialog& d, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(d.item(id), message, wParam, lParam);
}

// The text's address travels in lParam and the flags in wParam. With no flags the search ignores
// case and goes on after the current selection, so repeated calls step from match to match.
bool Find(const Dialog& d, int id, const char* text, WPARAM flags = 0) {
    return Send(d, id, WM_FINDTEXT, flags, reinterpret_cast<LPARAM>(text)) != 0;
}

LRESULT SetColumns(const Dialog& d, const std::string& left, const std::string& right,
                   const std::vector<DIFFBLOCK>& blocks) {
    // The structure holds bare pointers and lengths into the caller's strings and blocks. They
    // stay valid until SendMessage returns, which is why callers may pass temporaries. An empty
    // vector gives a count of 0, and its pointer may be null.
    DIFFCOLUMNS columns{left.data(), left.size(), right.data(), right.size(), blocks.data(), blocks.size()};
    return Send(d, Diff, DVM_SETCOLUMNS, 0, reinterpret_cast<LPARAM>(&columns));
}

std::vector<std::string> LeftTexts(const std::vector<ViewRow>& rows) {
    std::vector<std::string> texts;
    for (const ViewRow& row : rows) texts.push_back(row.left);
    return texts;
}

TEST(ReportView, ShowsEveryLineOfAnyTextAndGivesItBack) {
    // CR LF, LF and a lone CR each end a line. An end at the very end of the text opens no further
    // line: "\n\n" is two empty lines, and an empty text has none at all.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\nthree\rfour\n", {"one", "two", "three", "four"}},
        {"\n\n", {"", ""}},
        {"tab\there", {"tab\there"}},
    };
    RunViews([&](Dialog& d) {
        for (const Case& c : cases) {
            SetWindowText(d.item(Report), c.text);
            EXPECT_EQ(LeftTexts(d.rows(Report)), c.lines) << c.text;
            // The text comes back with the line ends it was given, mixed or not, although the rows
            // are shown without them.
            EXPECT_EQ(d.text(Report), c.text);
        }
        // Far beyond what an edit holds: every line is there, and the end
        // of the text is a key away.
        std::string big;
        for (int i = 0; i < 200000; ++i) big += "line " + std::to_string(i) + " of a long report\n";
        // A line has 23 characters besides the digits of its number, which makes 5,688,890 bytes
        // in all against the 3,276,750 asked for here.
        ASSERT_GT(big.size(), 65535u * 50);
        SetWindowText(d.item(Report), big.c_str());
        const std::vector<ViewRow> rows = d.rows(Report);
        ASSERT_EQ(rows.size(), 200000u);
        EXPECT_EQ(rows.back().left, "line 199999 of a long report");
        EXPECT_EQ(d.firstVisibleRow(Report), 0u);
        d.key(Report, VK_END, FCONTROL);
        // The top row lies a page above the last one, 199999. The bound leaves nearly a thousand
        // rows of room, so the test does not depend on the height of the view or its font.
        EXPECT_GT(d.firstVisibleRow(Report), 199000u);
        d.key(Report, VK_HOME, FCONTROL);
        EXPECT_EQ(d.firstVisibleRow(Report), 0u);
        d.key(Report, VK_NEXT);
        EXPECT_GT(d.firstVisibleRow(Report), 0u);
    });
}

TEST(ReportView, FindsAfterTheSelectionWithoutRegardToCaseUnlessAskedAndNeverGoesRound) {
    RunViews([&](Dialog& d) {
        std::string text;
        // Rows 10 and 900 hold the two matches, far enough apart that the view has to scroll
        // between them.
        for (int i = 0; i < 1000; ++i) text += i == 10 || i == 900 ? "a Needle here\n" : "hay\n";
        SetWindowText(d.item(Report), text.c_str());
        ASSERT_TRUE(Find(d, Report, "NEEDLE"));
        EXPECT_EQ(d.selectedText(Report), "Needle");
        ASSERT_TRUE(Find(d, Report, "needle"));
        EXPECT_GT(d.firstVisibleRow(Report), 800u) << "the second one was not scrolled into view";
        EXPECT_FALSE(Find(d, Report, "needle")) << "a find went round the end by itself";
        EXPECT_EQ(d.selectedText(Report), "Needle") << "a failed find moved the selection";
        EXPECT_TRUE(Find(d, Report, "needle", FT_FROMTOP));
        // Row 10 has to be in view again, so the top row can be 10 at most.
        EXPECT_LT(d.firstVisibleRow(Report), 11u);
        // Both matches are spelt "Needle", so the lower-case text fails once case counts, and the
        // next line succeeds.
        EXPECT_FALSE(Find(d, Report, "needle", FT_FROMTOP | FT_MATCHCASE));
        EXPECT_TRUE(Find(d, Report, "Needle", FT_FROMTOP | FT_MATCHCASE));
        // An empty text counts as not found, not as a match at every place.
        EXPECT_FALSE(Find(d, Report, ""));
        // What Find selected is what Copy copies; Select All takes everything.
        Send(d, Report, WM_COPY);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Needle");
        SetWindowText(d.item(Report), "first\r\nsecond");
        // The start is in the low word and the end in the high word; 0xFFFF as the end reaches
        // past the 13 characters of this text and so takes all of it. The CR LF comes out as a
        // single LF, both as the selection and on the clipboard.
        Send(d, Report, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        EXPECT_EQ(d.selectedText(Report), "first\nsecond");
        d.key(Report, 'C', FCONTROL);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "first\nsecond");
    });
}

TEST(ReportView, AMatchFarOutOnALongLineIsScrolledTo) {
    RunViews([&](Dialog& d) {
        const std::string line = std::string(100000, 'x') + "mark" + std::string(1000, 'y');
        SetWindowText(d.item(Report), ("short\n" + line + "\n").c_str());
        ASSERT_TRUE(Find(d, Report, "MARK"));
        EXPECT_EQ(d.selectedText(Report), "mark");
        // Row 0 is "short", so the long line is row 1. All its 101,004 characters must be there,
        // with nothing cut off at the right.
        EXPECT_EQ(d.rows(Report)[1].left.size(), line.size());
    });
}

// The band of a selection lies under the letters selected, also far along
// a line in a fixed-pitch font whose letters are not a whole number of
// pixels wide: no letter of the selection is drawn outside the band.
TEST(ReportView, TheSelectionsBandCoversTheLettersSelected) {
    RunViews([&](Dialog& d) {
        for (int font : {ANSI_FIXED_FONT, SYSTEM_FIXED_FONT, ANSI_VAR_FONT}) {
            SCOPED_TRACE(font);
            SendMessage(d.item(Report), WM_SETFONT, GetStockObject(font), MAKELPARAM(TRUE, 0));
            // The 18 spaces draw nothing but push the selection along the line, so that a rounding
            // error in each letter's width adds up: half a pixel a letter would put the band 9
            // pixels off.
            SetWindowText(d.item(Report), (std::string(18, ' ') + "WWWWW\n").c_str());
            ASSERT_TRUE(Find(d, Report, "WWWWW"));
            auto* view = qobject_cast<QAbstractScrollArea*>(user::WidgetOf(d.item(Report)));
            ASSERT_TRUE(view);
            const QImage image = view->viewport()->grab().toImage();
            // The band is recognised by exact comparison with this colour, so the test relies on
            // the view painting its selection in the active group's highlight.
            const QColor band = view->palette().color(QPalette::Active, QPalette::Highlight);
            // The bounds start inside out. If no pixel has the band's colour, right stays at -1,
            // below left, and the assertion after the loop stops the test.
            int left = image.width(), right = -1, top = image.height(), bottom = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) == band) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, left) << "no band";
            int outside = 0;
            // Only the rows of pixels the band covers are searched. One pixel on either side is
            // allowed for smoothed edges, and a lightness under 96 of 255 counts as part of a
            // letter.
            for (int y = top; y <= bottom; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if ((x < left - 1 || x > right + 1) && image.pixelColor(x, y).lightness() < 96) ++outside;
            EXPECT_EQ(outside, 0) << "letters drawn beside the band " << left << ".." << right;
        }
    });
}

// Rows as the blocks give them: fillers where one text has no line, marks
// on the lines of each kind.
TEST(DiffView, AlignsTheTwoTextsRowByRowWithTheirMarks) {
    RunViews([&](Dialog& d) {
        const std::string left = "a\nb\nc\nd\r\n";
        const std::string right = "a\nB\nX\nY\nd\n";
        // A block is its kind, then first line and line count on the left, then the same on the
        // right. The changed block has 2 left lines and 3 right ones, so it takes 3 rows, the last
        // with a filler on the left; with the equal lines around it that makes 5 rows.
        const std::vector<DIFFBLOCK> blocks = {
            {DIFF_SAME, 0, 1, 0, 1},
            {DIFF_CHANGED, 1, 2, 1, 3},
            {DIFF_SAME, 3, 1, 4, 1},
        };
        ASSERT_TRUE(SetColumns(d, left, right, blocks));
        const std::vector<ViewRow> rows = d.rows(Diff);
        struct Want {
            const char* left;
            const char* right;
            // A filler has no line of its own, which shows as -1.
            long long leftLine, rightLine;
            int mark;
        } want[] = {
            {"a", "a", 0, 0, DIFF_SAME},
            {"b", "B", 1, 1, DIFF_CHANGED},
            {"c", "X", 2, 2, DIFF_CHANGED},
            {"", "Y", -1, 3, DIFF_CHANGED},
            {"d", "d", 3, 4, DIFF_SAME},  // the CR of CR LF is no part of the line
        };
        ASSERT_EQ(rows.size(), std::size(want));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].left, want[i].left);
            EXPECT_EQ(rows[i].right, want[i].right);
            EXPECT_EQ(rows[i].leftLine, want[i].leftLine);
            EXPECT_EQ(rows[i].rightLine, want[i].rightLine);
            EXPECT_EQ(rows[i].mark, want[i].mark);
        }
        // The count is of blocks that differ, not of rows: three changed rows in one block are one
        // change.
        EXPECT_EQ(Send(d, Diff, DVM_GETCHANGECOUNT), 1);
        ASSERT_TRUE(SetColumns(d, "a\n", "", {{DIFF_REMOVED, 0, 1, 0, 0}}));
        ASSERT_EQ(d.rows(Diff).size(), 1u);
        EXPECT_EQ(d.rows(Diff)[0].rightLine, -1);
        // Two empty texts need no block to cover them, so an empty list is accepted and gives no
        // rows.
        ASSERT_TRUE(SetColumns(d, "", "", {}));
        EXPECT_TRUE(d.rows(Diff).empty());
    });
}

TEST(DiffView, RefusesBlocksThatDoNotCoverBothTextsInOrder) {
    const std::string two = "a\nb\n";
    // Both texts have two lines, and each case breaks a rule while mostly keeping the others. In
    // the last one the counts -1 and 3 add up to 2 and the starts follow on, so the totals alone
    // would not reveal it.
    struct Case {
        const char* what;
        std::vector<DIFFBLOCK> blocks;
    } cases[] = {
        {"too few lines", {{DIFF_SAME, 0, 1, 0, 1}}},
        {"too many lines", {{DIFF_SAME, 0, 3, 0, 3}}},
        {"a gap", {{DIFF_SAME, 0, 1, 0, 1}, {DIFF_SAME, 2, 0, 2, 0}}},
        {"equal runs of two lengths", {{DIFF_SAME, 0, 2, 0, 1}, {DIFF_ADDED, 2, 0, 1, 1}}},
        {"an addition with left lines", {{DIFF_ADDED, 0, 2, 0, 2}}},
        {"a removal with right lines", {{DIFF_REMOVED, 0, 2, 0, 2}}},
        {"an empty change", {{DIFF_CHANGED, 0, 0, 0, 0}, {DIFF_SAME, 0, 2, 0, 2}}},
        {"an unknown kind", {{7, 0, 2, 0, 2}}},
        {"a negative count", {{DIFF_SAME, 0, -1, 0, -1}, {DIFF_SAME, -1, 3, -1, 3}}},
    };
    RunViews([&](Dialog& d) {
        for (const Case& c : cases) EXPECT_FALSE(SetColumns(d, two, two, c.blocks)) << c.what;
        // The same view still takes a proper list after all the refusals.
        EXPECT_TRUE(SetColumns(d, two, two, {{DIFF_SAME, 0, 2, 0, 2}}));
    });
}

// 2,000 lines with a change every 100: Alt+Down and Alt+Up go from change
// to change, say so, stop at the ends, and go on from what the screen
// shows once the user has scrolled away (forwards from its top, backwards
// from its bottom).
TEST(DiffView, MovesFromChangeToChangeByKeys) {
    std::string left, right;
    std::vector<DIFFBLOCK> blocks;
    long long line = 0;
    // Each round adds 99 equal lines and one changed line, the same on both sides, so row and line
    // numbers agree. Change n is at row 100n + 99: change 0 at 99, change 1 at 199, change 19 at
    // 1999.
    for (int change = 0; change < 20; ++change) {
        for (int i = 0; i < 99; ++i) left += "same\n", right += "same\n";
        left += "old " + std::to_string(change) + "\n";
        right += "new " + std::to_string(change) + "\n";
        blocks.push_back({DIFF_SAME, line, 99, line, 99});
        blocks.push_back({DIFF_CHANGED, line + 99, 1, line + 99, 1});
        line += 100;
    }
    RunViews([&](Dialog& d) {
        ASSERT_TRUE(SetColumns(d, left, right, blocks));
        EXPECT_EQ(Send(d, Diff, DVM_GETCHANGECOUNT), 20);
        // No change is current until the first move to one.
        EXPECT_EQ(Send(d, Diff, DVM_GETCHANGE), -1);
        d.key(Diff, VK_DOWN, FALT);
        EXPECT_EQ(Send(d, Diff, DVM_GETCHANGE), 0);
        // Ten rows from the top stand for what is on the screen, so the test need not know the
        // height of the view.
        auto shows = [&](std::size_t row) {
            const std::size_t top = d.firstVisibleRow(Diff);
            return row >= top && row < top + 10;
        };
        EXPECT_TRUE(shows(99));
        d.key(Diff, VK_DOWN, FALT);
        EXPECT_EQ(Send(d, Diff, DVM_GETCHANGE), 1);
        EXPECT_TRUE(shows(199));
        d.key(Diff, VK_UP, FALT);
        EXPECT_EQ(Send(d, Diff, DVM_GETCHANGE), 0);
        EXPECT_EQ(Send(d, Diff, DVM_PREVCHANGE), -1) << "there is none before the first";
        int notices = 0;
        for (const auto& [id, code] : commands) notices += id == Diff && code == DVN_CHANGE;
        // Two moves down and one up each sent a notice; the move that found nothing before change
        // 0 sent none.
        EXPECT_EQ(notices, 3);
        // Scrolled far down by hand: the next change is the first below.
        d.key(Diff, VK_END, FCONTROL);
        // The current change is still 0, but the search starts from the bottom of the screen and
        // so meets change 19 at row 1999.
        EXPECT_EQ(Send(d, Diff, DVM_PREVCHANGE), 19);
        for (int i = 0; i < 5; ++i) d.key(Diff, VK_NEXT);
        EXPECT_EQ(Send(d, Diff, DVM_NEXTCHANGE), -1) << "there is none after the last";
        d.key(Diff, VK_HOME, FCONTROL);
        for (int i = 0; i < 152; ++i) d.key(Diff, VK_DOWN);
        EXPECT_EQ(d.firstVisibleRow(Diff), 152u);
        // The top row is now 152. Change 0 at row 99 is above it and change 1 at row 199 is the
        // first below, whatever change was current before.
        EXPECT_EQ(Send(d, Diff, DVM_NEXTCHANGE), 1);
    });
}

TEST(DiffView, FindsInReadingOrderLeftBeforeRight) {
    RunViews([&](Dialog& d) {
        ASSERT_TRUE(SetColumns(d, "x\nfound left\nz\n", "x\nfound right\nfound again\n",
                               {{DIFF_SAME, 0, 1, 0, 1}, {DIFF_CHANGED, 1, 2, 1, 2}}));
        std::vector<std::string> seen;
        // The first pass starts from the top; then the flags become 0 and each find goes on after
        // the last match. The loop ends because a find does not go round by itself.
        for (WPARAM flags = FT_FROMTOP; Find(d, Diff, "FOUND", flags); flags = 0) seen.push_back(d.selectedText(Diff));
        EXPECT_EQ(seen, (std::vector<std::string>{"found", "found", "found"}));
        EXPECT_TRUE(Find(d, Diff, "again", FT_FROMTOP));
        EXPECT_TRUE(Find(d, Diff, "left", FT_FROMTOP));
        // The match was in the left text of row 1, and neither the right text beside it nor the
        // row below has the word.
        EXPECT_FALSE(Find(d, Diff, "left"));
    });
}

TEST(FindText, AnEditAndAListFindAfterTheirSelection) {
    RunViews([&](Dialog& d) {
        SetWindowText(d.item(Edit), "one Two\r\nthree two");
        ASSERT_TRUE(Find(d, Edit, "two", FT_FROMTOP));
        // "Two" covers positions 4 to 7. CR and LF count as one position each, which puts the
        // "two" of the second line at 15 to 18.
        EXPECT_EQ(Send(d, Edit, EM_GETSEL), MAKELONG(4, 7));
        ASSERT_TRUE(Find(d, Edit, "two"));
        EXPECT_EQ(d.selectedText(Edit), "two");
        EXPECT_FALSE(Find(d, Edit, "two"));
        ASSERT_TRUE(Find(d, Edit, "two", FT_FROMTOP | FT_MATCHCASE));
        EXPECT_EQ(Send(d, Edit, EM_GETSEL), MAKELONG(15, 18));
        for (const char* item : {"alpha.c", "beta.c", "Alpha.h"})
            Send(d, List, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        ASSERT_TRUE(Find(d, List, "ALPHA"));
        EXPECT_EQ(d.selected(List), "alpha.c");
        ASSERT_TRUE(Find(d, List, "alpha"));
        EXPECT_EQ(d.selected(List), "Alpha.h");
        EXPECT_FALSE(Find(d, List, "alpha"));
        EXPECT_TRUE(Find(d, List, "Alpha", FT_FROMTOP | FT_MATCHCASE));
        EXPECT_EQ(d.selected(List), "Alpha.h");
        int selections = 0;
        for (const auto& [id, code] : commands) selections += id == List && code == LBN_SELCHANGE;
        // The two notices are for alpha.c and the first move to Alpha.h. The failed find adds
        // none, and neither does the last one, which lands on the item already selected.
        EXPECT_EQ(selections, 2) << "Find selects as a click does, and tells the dialog";
    });
}

// The dialog's own keys reach its commands whichever control has the
// focus, as an accelerator (high word 1); a grayed item's key does nothing.
TEST(DialogAccelerators, KeysOfTheTableReachTheDialogInAModalRun) {
    RunViews([&](Dialog& d) {
        d.key(Report, 'F', FCONTROL);
        // The codes of the function keys follow one another, so this is F3, the key for command
        // 41.
        d.key(Edit, VK_F1 + 2);
        d.key(Edit, VK_F4);
        d.type(Edit, "f");
        std::vector<std::pair<int, WORD>> menuCommands;
        // The list also holds notices from the controls, so the menu's commands are sifted out
        // before they are counted.
        for (const auto& command : commands)
            if (command.first >= FindCommand && command.first <= GrayedCommand) menuCommands.push_back(command);
        ASSERT_EQ(menuCommands.size(), 2u);
        EXPECT_EQ(menuCommands[0], std::make_pair(FindCommand, WORD(1)));
        EXPECT_EQ(menuCommands[1], std::make_pair(NextCommand, WORD(1)));
        EXPECT_EQ(d.text(Edit), "f") << "a plain letter is the control's";
    });
}

// The timer's procedure gets no pointer to a test's own data, so the count has to live outside the
// test.
int procedureCalls = 0;
void CountCall(HWND, UINT message, UINT, DWORD) {
    if (message == WM_TIMER) ++procedureCalls;
}

TEST(Timers, ATimerWithAProcedureCallsItWithoutAWindow) {
    procedureCalls = 0;
    // Without a window the number passed in does not name the timer; the one returned does, and
    // KillTimer needs it.
    UINT id = SetTimer(0, 0, 5, CountCall);
    ASSERT_NE(id, 0u);
    testdriver::Pump(60);
    EXPECT_GT(procedureCalls, 0);
    EXPECT_TRUE(KillTimer(0, id));
    const int calls = procedureCalls;
    // Eight intervals of 5 ms pass here, so a timer still running would show in the count.
    testdriver::Pump(40);
    EXPECT_EQ(procedureCalls, calls);
}

}  // namespace
