// The text viewer as a user meets it: a report loaded by the size rules, the
// first selection removed, the Edit menu following the selection, the
// clipboard and undo, the keys, Help, Display and the sizing border.
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/help.h"
#include "platform/user/window_table.h"
#include "services/program.h"
#include "settings/settings_file.h"
#include "tests/support/viewer_world.h"
#include "viewer/text_viewer.h"

namespace {

constexpr int Text = ViewerTextId;

// EM_GETSEL answers with both ends packed in one value, the start in the low word and the end in
// the high word. Equal ends mean a caret and no selection.
std::pair<int, int> Selection(const Dialog& d) {
    auto packed = static_cast<std::uintptr_t>(SendMessage(d.item(Text), EM_GETSEL, 0, 0));
    return {LOWORD(packed), HIWORD(packed)};
}

TEST(Viewer, ShowsTheReportFromItsTopWithTheCallersCaptionAndNothingSelected) {
    ViewerWorld world;
    // Both kinds of line end go in on purpose: a bare LF after the first line and a CR LF after
    // the second must come out alike.
    std::string log = "RCS file: a.c\nhead: 1.3\r\n\tlocks:\n";
    // The 200 lines make the text much taller than the window, or the scroll check below would
    // pass without proving anything.
    for (int i = 0; i < 200; ++i) log += "revision 1." + std::to_string(i) + "\n";
    std::string file = world.report("rlog.tmp", log);
    Ui ui;
    int result = OpenViewer(ui, file, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Report");
        // The 35 characters are the first three lines with a CR LF each: 15, 11 and 9.
        EXPECT_EQ(d.text(Text).substr(0, 35), "RCS file: a.c\r\nhead: 1.3\r\n\tlocks:\r\n");
        EXPECT_TRUE(d.hasFocus(Text));
        EXPECT_EQ(Selection(d), std::make_pair(0, 0)) << "the text came up selected";
        auto* area = qobject_cast<QPlainTextEdit*>(user::WidgetOf(d.item(Text)));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "the report opened scrolled away from its top";
        EXPECT_EQ(ViewerTextControl, d.item(Text));
        // By the time the script runs, the text control's first notification has come and used up
        // the pending clear.
        EXPECT_FALSE(SelectionClearPending);
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ViewerTextControl, HWND(0));
    // Closing sets the flag again, so the next viewer also loses its first selection.
    EXPECT_TRUE(SelectionClearPending);
    EXPECT_TRUE(ui.messages().empty());
}

TEST(Viewer, LoadsBySizeAndSaysWhatItCouldNot) {
    struct Case {
        const char* name;
        long bytes;  // -1: no such file, -2: a FIFO
        // The files hold only the letter x, with no line end to widen, so the characters shown
        // equal the bytes loaded.
        int shownLength;
        const char* message;  // "" for none
        UINT icon;
    } cases[] = {
        {"empty.tmp", 0, 0, "", 0},
        {"fits.tmp", 65534, 65534, "", 0},
        {"over.tmp", 65535, 65534, "File C:\\over.tmp too large, loading first 65534 bytes.", MB_ICONEXCLAMATION},
        {"line.tmp", 100000, 65534, "File C:\\line.tmp too large, loading first 65534 bytes.", MB_ICONEXCLAMATION},
        {"missing.tmp", -1, 0, "Cannot open file C:\\missing.tmp.", MB_ICONHAND},
        // A pipe in the report's place is refused at once, not waited on.
        {"fifo.tmp", -2, 0, "Cannot open file C:\\fifo.tmp.", MB_ICONHAND},
    };
    // The sizes sit on both sides of the limit: 65534 bytes load whole and without a word, while
    // 65535 lose one byte and bring the message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerWorld world;
        std::string file = "C:\\" + std::string(c.name);
        // Cases of -1 and -2 write no file here, so the missing one stays missing and the FIFO can
        // be made under its name.
        if (c.bytes >= 0) world.report(c.name, std::string(c.bytes, 'x'));
        if (c.bytes == -2) {
            ASSERT_EQ(mkfifo((world.drives.home() + "/" + c.name).c_str(), 0600), 0);
        }
        Ui ui;
        // Loading is over before the script body runs, so the expected message must be announced
        // before the viewer opens.
        if (*c.message) ui.onMessage(c.message);
        // Kept outside the script because the owner of the message is compared after the viewer
        // has closed. Only the handle's value is used by then.
        HWND viewer = 0;
        OpenViewer(ui, file, [&](Dialog& d) {
            viewer = d.hwnd();
            EXPECT_EQ(d.caption(), "Report");
            EXPECT_EQ(GetWindowTextLength(d.item(Text)), c.shownLength);
            d.click(IDOK);
        });
        // This must be an ASSERT, since the checks below index the first message.
        ASSERT_EQ(ui.messages().size(), *c.message ? 1u : 0u);
        if (*c.message) {
            EXPECT_EQ(ui.messages()[0].text, c.message);
            EXPECT_EQ(ui.messages()[0].caption, "Quillmark");
            // The type also carries the button bits, so the mask leaves just the icon to compare.
            EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, c.icon);
            EXPECT_EQ(ui.messages()[0].owner, viewer);
        }
    }
}

TEST(Viewer, ShowsBytesAsTheToolsWroteThem) {
    // The bytes, the text they give (line ends are the control's), and
    // what the control shows.
    struct Case {
        const char* what;
        // A string with its own length, so that a NUL can stand inside it: "before\0after" has to
        // be given as 12 bytes, or it would end at the NUL.
        std::string bytes;
        std::string text;
        std::string shown;
    } cases[] = {
        {"line ends", "lf\ncrlf\r\ncr\rend", "lf\ncrlf\r\ncr\rend", "lf\r\ncrlf\r\ncr\r\nend"},
        {"a NUL ends the text", std::string("before\0after", 12), "before", "before"},
        {"UTF-8 as it is", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", ""},
        {"Latin-1 bytes", "caf\xE9 na\xEFve\xA0\xFF", "caf\xC3\xA9 na\xC3\xAFve\xC2\xA0\xC3\xBF", ""},
        {"overlong, surrogate, cut short", "\xC0\x80|\xED\xA0\x80|\xE2\x82", "\xC3\x80\xC2\x80|\xC3\xAD\xC2\xA0\xC2\x80|\xC3\xA2\xC2\x82", ""},
        {"a stray continuation byte", "a\x80z", "a\xC2\x80z", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The conversion is checked by itself before the control sees the text, so a failure tells
        // which of the two changed the bytes.
        EXPECT_EQ(ReportText(c.bytes.data(), c.bytes.size()), c.text);
        ViewerWorld world;
        Ui ui;
        OpenViewer(ui, world.report("report.tmp", c.bytes), [&](Dialog& d) {
            // An empty "shown" means that the control shows the converted text unchanged. Only
            // line ends make the two differ.
            EXPECT_EQ(d.text(Text), c.shown.empty() ? c.text : c.shown);
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST(Viewer, EditMenuFollowsSelectionClipboardAndUndo) {
    ViewerWorld world;
    std::string file = world.report("diff.tmp", "one\ntwo\n");
    // The clipboard belongs to the whole test program. Text left on it by an earlier test would
    // enable Paste at once.
    QGuiApplication::clipboard()->clear();
    Ui ui;
    OpenViewer(ui, file, [&](Dialog& d) {
        HWND v = d.hwnd();
        auto enabled = [&](const char* item) { return ui.menuEnabled(v, "&Edit", item); };
        // Nothing selected, nothing on the clipboard, nothing to undo.
        EXPECT_FALSE(enabled("&Undo"));
        EXPECT_FALSE(enabled("Cu&t"));
        EXPECT_FALSE(enabled("&Copy"));
        EXPECT_FALSE(enabled("&Paste"));
        EXPECT_FALSE(enabled("C&lear"));
        EXPECT_TRUE(enabled("&Select All"));
        EXPECT_TRUE(ui.menuEnabled(v, "&Preferences", "&Display..."));

        ui.menu(v, "&Edit", "&Select All");
        // The file has 8 bytes, but each of its two line ends counts as CR LF in the control,
        // which gives 10.
        EXPECT_EQ(Selection(d), std::make_pair(0, 10));
        EXPECT_TRUE(enabled("Cu&t"));
        EXPECT_TRUE(enabled("C&lear"));
        ui.menu(v, "&Edit", "&Copy");
        // Paste was gray above and is enabled now only because Copy filled the clipboard.
        EXPECT_TRUE(enabled("&Paste"));
        ui.menu(v, "&Edit", "Cu&t");
        EXPECT_EQ(d.text(Text), "");
        EXPECT_TRUE(enabled("&Undo"));
        // The cut left an empty text with nothing selected, so Copy is gray again although Undo is
        // not.
        EXPECT_FALSE(enabled("&Copy"));
        ui.menu(v, "&Edit", "&Undo");
        EXPECT_EQ(d.text(Text), "one\r\ntwo\r\n");
        // The message takes the start in the low word and the end in the high word. 10 and 10 put
        // the caret at the end, so Paste adds to the text and replaces nothing.
        SendMessage(d.item(Text), EM_SETSEL, 0, MAKELPARAM(10, 10));
        ui.menu(v, "&Edit", "&Paste");
        EXPECT_EQ(d.text(Text), "one\r\ntwo\r\none\r\ntwo\r\n");
        // Positions 0 to 5 cover "one" and its CR LF, so Clear takes out the whole first line.
        SendMessage(d.item(Text), EM_SETSEL, 0, MAKELPARAM(0, 5));
        ui.menu(v, "&Edit", "C&lear");
        EXPECT_EQ(d.text(Text), "two\r\none\r\ntwo\r\n");
        // Grayed items do nothing.
        SendMessage(d.item(Text), EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0));
        // The start of 0xFFFF above is the 16-bit -1, which removes the selection. With nothing
        // selected, Copy must leave this text on the clipboard.
        QGuiApplication::clipboard()->setText("kept");
        ui.menu(v, "&Edit", "&Copy");
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "kept");
        // An edit left in the control when OK is pressed gives the check of the file at the end
        // something to catch.
        d.type(Text, "typed");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(world.read("diff.tmp"), "one\ntwo\n") << "the viewer wrote to the report";
}

TEST(Viewer, TheKeysTheMenuNamesAreTheControlsOwn) {
    ViewerWorld world;
    QGuiApplication::clipboard()->clear();
    Ui ui;
    // Each step builds on the one before: Ctrl+Insert copies, Shift+Delete cuts, Alt+Backspace
    // undoes, Shift+Insert pastes and Delete clears.
    OpenViewer(ui, world.report("r.tmp", "abc"), [&](Dialog& d) {
        SendMessage(d.item(Text), EM_SETSEL, 0, MAKELPARAM(0, 2));
        d.key(Text, VK_INSERT, FCONTROL);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "ab");
        d.key(Text, VK_DELETE, FSHIFT);
        EXPECT_EQ(d.text(Text), "c");
        d.key(Text, VK_BACK, FALT);
        EXPECT_EQ(d.text(Text), "abc");
        // The undo gave back the text but left the clipboard alone, so "ab" from the cut is still
        // there to be pasted at the end.
        SendMessage(d.item(Text), EM_SETSEL, 0, MAKELPARAM(3, 3));
        d.key(Text, VK_INSERT, FSHIFT);
        EXPECT_EQ(d.text(Text), "abcab");
        // Taking out the first three of "abcab" leaves the pasted "ab", which tells Delete from a
        // second undo, as that would leave "abc".
        SendMessage(d.item(Text), EM_SETSEL, 0, MAKELPARAM(0, 3));
        d.key(Text, VK_DELETE);
        EXPECT_EQ(d.text(Text), "ab");
        EXPECT_TRUE(d.isOpen());
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.messages().empty());
}

TEST(Viewer, SelectAllStopsAtPosition32767) {
    ViewerWorld world;
    std::string text;
    for (int i = 0; i < 500; ++i) text += std::string(78, 'a' + i % 26) + "\n";  // 40,000 with CR LF
    Ui ui;
    OpenViewer(ui, world.report("long.tmp", text), [&](Dialog& d) {
        ui.menu(d.hwnd(), "&Edit", "&Select All");
        // 32767 is the largest signed 16-bit number. The text has 40,000 characters, so the last
        // 7,233 stay unselected.
        EXPECT_EQ(Selection(d), std::make_pair(0, 32767));
        d.click(IDOK);
    });
}

TEST(Viewer, EnterBreaksTheLineWhileEscapeOkAndCloseEndTheViewer) {
    enum How { Escape, OkButton, SystemClose };
    // Every way out gets a new world and viewer, since each of them ends the dialog.
    for (How how : {Escape, OkButton, SystemClose}) {
        SCOPED_TRACE(how);
        ViewerWorld world;
        Ui ui;
        int result = OpenViewer(ui, world.report("r.tmp", "ab"), [&](Dialog& d) {
            // The caret goes between the two letters, so a break made by Enter shows as "a" and
            // "b" on separate lines. Had Enter pressed the default button, the viewer would have
            // closed.
            SendMessage(d.item(Text), EM_SETSEL, 0, MAKELPARAM(1, 1));
            d.key(Text, VK_RETURN);
            EXPECT_TRUE(d.isOpen());
            EXPECT_EQ(d.text(Text), "a\r\nb");
            if (how == Escape) d.key(Text, VK_ESCAPE);
            if (how == OkButton) d.click(IDOK);
            if (how == SystemClose) ui.systemMenu(d.hwnd(), "&Close");
            EXPECT_FALSE(d.isOpen());
        });
        // Escape and Close give the same result as OK, so a caller cannot tell from it how the
        // viewer was left.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ViewerTextControl, HWND(0));
        EXPECT_EQ(world.read("r.tmp"), "ab");
    }
}

TEST(Viewer, RunningOutOfRoomIsSaidAndTheViewerStays) {
    ViewerWorld world;
    Ui ui;
    OpenViewer(ui, world.report("full.tmp", std::string(65534, 'x')), [&](Dialog& d) {
        ui.onMessage("Edit control out of space.");
        // The text starts at 65534 characters. The "y" still fits and makes 65535, the "z" is
        // refused, and so one message comes, not two.
        d.type(Text, "yz");
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(GetWindowTextLength(d.item(Text)), 65535);
        d.click(IDOK);
    });
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Quillmark");
    EXPECT_EQ(ui.messages()[0].type, MB_OK | MB_ICONEXCLAMATION);
}

// The first notification of the text control removes the selection the
// dialog manager left; running out of room is no such notification, and
// later ones leave the user's selection alone.
struct Seen {
    UINT message;
    // The notification code, or 0 in the entry for WM_INITDIALOG.
    WORD notification;
    // Whether text was selected once the viewer's own procedure had handled the message.
    bool selected;
};
// Global because a dialog procedure is a plain function and cannot capture a test's variables. The
// test empties it before use.
std::vector<Seen> seen;

BOOL RecordingViewer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The viewer's procedure goes first, so the selection read below is what its handling left
    // behind.
    BOOL result = EDITWINDOWDLGPROC(dialog, message, wParam, lParam);
    HWND text = GetDlgItem(dialog, Text);
    auto selection = static_cast<std::uintptr_t>(SendMessage(text, EM_GETSEL, 0, 0));
    bool selected = LOWORD(selection) != HIWORD(selection);
    if (message == WM_INITDIALOG) {
        seen.push_back({message, 0, selected});
        // Whole text selected, as a focus from the keyboard leaves it.
        SendMessage(text, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        // This send comes back into this procedure before WM_INITDIALOG is finished, which puts
        // the EN_ERRSPACE entry second in the list. The notification code travels in the high word
        // of lParam.
        SendMessage(dialog, WM_COMMAND, Text, MAKELPARAM(text, EN_ERRSPACE));
    } else if (message == WM_COMMAND && LOWORD(wParam) == Text) {
        EXPECT_FALSE(result) << "a notification is not a command carried out";
        seen.push_back({message, HIWORD(static_cast<std::uintptr_t>(lParam)), selected});
    }
    return result;
}

TEST(Viewer, TheFirstNotificationClearsTheSelectionOnce) {
    ViewerWorld world;
    seen.clear();
    Ui ui;
    // The EN_ERRSPACE that the recorder sends makes the viewer show this message, so it must be
    // expected before the dialog starts.
    ui.onMessage("Edit control out of space.");
    const ViewerInputs inputs{world.report("r.tmp", "text"), "Report", "Diff"};
    // Run straight from the template, so that the recording procedure can stand in for the
    // viewer's own and pass each message on to it.
    testdriver::RunDialog(ViewerTemplate, 0, RecordingViewer, [&](Dialog& d) {
        EXPECT_FALSE(SelectionClearPending);
        EXPECT_EQ(Selection(d).first, Selection(d).second);
        ui.menu(d.hwnd(), "&Edit", "&Select All");
        // Taking the focus away and giving it back makes the control send more notifications while
        // the whole text is selected.
        SetFocus(d.item(IDOK));
        SetFocus(d.item(Text));
        testdriver::Pump(20);
        EXPECT_EQ(Selection(d), std::make_pair(0, 4)) << "a later notification cleared the selection";
        d.click(IDOK);
    }, reinterpret_cast<LPARAM>(&inputs));
    // Opening, out of room (selection kept), then the first notification
    // with the selection gone after it, and later ones with it kept.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0].message, WM_INITDIALOG);
    EXPECT_EQ(seen[1].notification, EN_ERRSPACE);
    EXPECT_TRUE(seen[1].selected) << "running out of room cleared the selection";
    EXPECT_FALSE(seen[2].selected);
    std::string later;
    // One letter for each later notification, S with a selection and - without. A single S proves
    // that a selection outlived a notification.
    for (std::size_t i = 3; i < seen.size(); ++i) later += seen[i].selected ? 'S' : '-';
    EXPECT_NE(later.find('S'), std::string::npos) << "notifications after the first: " << later;
}

TEST(Viewer, FontAndTabStopsFollowTheSettings) {
    struct Case {
        const char* fontName;
        // Texts that give no interval above zero ("", "0" and "-3") leave the control's default of
        // 8 characters.
        const char* tabStop;
        int stockFont;
        int tabCharacters;
    } cases[] = {
        {"Courier", "8", ANSI_FIXED_FONT, 8},
        {"terminal", "4", OEM_FIXED_FONT, 4},
        {"Helvetica", "12 wide", ANSI_VAR_FONT, 12},
        {"System", "", SYSTEM_FONT, 8},
        {"System Proportional", "0", SYSTEM_FIXED_FONT, 8},
        {"Arial", "-3", ANSI_FIXED_FONT, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontName);
        ViewerWorld world;
        // Set before the viewer opens, because the font and the tab stops are checked without any
        // further step.
        Settings.FontName = c.fontName;
        Settings.TabStop = c.tabStop;
        Ui ui;
        OpenViewer(ui, world.report("r.tmp", "a\tb"), [&](Dialog& d) {
            EXPECT_EQ(static_cast<HGDIOBJ>(SendMessage(d.item(Text), WM_GETFONT, 0, 0)), GetStockObject(c.stockFont));
            auto* area = qobject_cast<QPlainTextEdit*>(user::WidgetOf(d.item(Text)));
            ASSERT_NE(area, nullptr);
            QFontMetrics fm(area->font());
            // The average letter width, rounded to the nearest pixel: 52 letters 390 wide give 390
            // / 26 = 15, then (15 + 1) / 2 = 8 for an average of 7.5.
            int average = (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
            // A tab character counts as 4 dialog units and a unit is a quarter of the average
            // width, so the fours cancel out.
            EXPECT_EQ(area->tabStopDistance(), c.tabCharacters * average);
            d.click(IDOK);
        });
    }
}

TEST(Viewer, TabStopTextsGiveDialogUnits) {
    struct Case {
        const char* text;
        int units;
    } cases[] = {
        {"8", 32}, {"  12x", 48}, {"x8", 0}, {"", 0}, {"-3", -12}, {"9999999", 0x7FFF / 4 * 4},
    };
    // Blanks in front are skipped and reading stops at the first character that is no digit, so "
    // 12x" gives 12 * 4 = 48. "9999999" is held to 8191 characters, which gives 32764.
    for (const Case& c : cases) EXPECT_EQ(TabStopDialogUnits(c.text), c.units) << c.text;
}

TEST(Viewer, HelpOpensTheCallersKeyword) {
    ViewerWorld world;
    Ui ui;
    OpenViewer(ui, world.report("r.tmp", "x"), [&](Dialog& d) {
        d.click(IDHELP);
        EXPECT_TRUE(HelpViewerOpen());
        EXPECT_EQ(HelpViewerTopicTitle(), "Diff");
        // Closes the help window so that it does not stay up for later tests, and shows that the
        // viewer does not close with it.
        WinHelp(0, HelpFileName, HELP_QUIT, 0);
        EXPECT_TRUE(d.isOpen());
        d.click(IDOK);
    });
}

TEST(Viewer, DisplayOpensThePreferencesOverTheViewer) {
    ViewerWorld world;
    Ui ui;
    OpenViewer(ui, world.report("r.tmp", "report"), [&](Dialog& d) {
        // Announced before the menu command, which returns only when the modal preferences have
        // closed.
        ui.onDialog("PrefDisplay", [&](Dialog& p) {
            EXPECT_EQ(GetParent(p.hwnd()), d.hwnd());
            EXPECT_FALSE(IsWindowEnabled(d.hwnd()));
            // The handle must still name the viewer's text while the preferences are open over it.
            EXPECT_EQ(ViewerTextControl, d.item(Text));
            p.click(IDCANCEL);
        });
        ui.menu(d.hwnd(), "&Preferences", "&Display...");
        // Without this check the test would pass even if the preferences never came up.
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(IsWindowEnabled(d.hwnd()));
        EXPECT_EQ(d.text(Text), "report");
        d.click(IDOK);
    });
}

TEST(Viewer, SizingTheWindowKeepsTheControlsWhereTheyAre) {
    ViewerWorld world;
    Ui ui;
    OpenViewer(ui, world.report("r.tmp", "x"), [&](Dialog& d) {
        // Places are measured from the corner of the client area, so they change only when a
        // control moves or is sized inside the window.
        auto place = [&](int id) {
            RECT r;
            GetWindowRect(d.item(id), &r);
            POINT corner{r.left, r.top};
            ScreenToClient(d.hwnd(), &corner);
            return std::vector<int>{corner.x, corner.y, r.right - r.left, r.bottom - r.top};
        };
        RECT window, client;
        GetWindowRect(d.hwnd(), &window);
        GetClientRect(d.hwnd(), &client);
        std::vector<std::vector<int>> before{place(Text), place(IDOK), place(IDHELP), place(ViewerDividerId)};
        MoveWindow(d.hwnd(), window.left, window.top, window.right - window.left + 120,
                   window.bottom - window.top + 80, TRUE);
        testdriver::Pump(20);
        RECT grown;
        GetClientRect(d.hwnd(), &grown);
        // The borders keep their width, so the client area grows by the full 120. A window that
        // refused to size would pass the comparison of places below.
        EXPECT_EQ(grown.right - grown.left, client.right - client.left + 120) << "the border does not size";
        std::vector<std::vector<int>> after{place(Text), place(IDOK), place(IDHELP), place(ViewerDividerId)};
        EXPECT_EQ(before, after);
        d.click(IDOK);
    });
}

}  // namespace
