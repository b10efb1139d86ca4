// The multi-line edit the text viewer uses: CR LF texts, positions that
// count a line end as two, undo and the clipboard, tab stops and fonts.
#include <QFontMetrics>
#include <QPlainTextEdit>

#include <algorithm>
#include <vector>

#include "platform/user/window_table.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

// The tests here send edit messages straight to a multi-line control and compare its text,
// selection, font and notifications with what a Windows program would expect. The fixture opens a
// fresh LayerText dialog for each test, with RecordCodes as its procedure, and destroys it
// afterwards. Notification codes pass from that procedure into the shared codes vector, where
// Notified looks them up, so a test that expects silence must clear the vector first.
constexpr int Text = 150;

std::vector<WORD> codes;

// The control's id comes in wParam and the code in the high word of lParam. FALSE leaves the
// message to the default handling, so recording changes nothing.
BOOL RecordCodes(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == Text) codes.push_back(HIWORD(lParam));
    return FALSE;
}

// Tells whether the code came at least once since codes was last cleared, not how often.
bool Notified(WORD code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

class TextEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTemplates();
        // Cleared before the dialog exists, so codes of an earlier test cannot satisfy this one.
        codes.clear();
        dialog = CreateDialog(GetAppInstance(), "LayerText", 0, RecordCodes);
        ASSERT_NE(dialog, 0u);
        edit = GetDlgItem(dialog, Text);
        ShowWindow(dialog, SW_SHOW);
    }
    void TearDown() override { DestroyWindow(dialog); }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessage(edit, message, wParam, lParam); }
    HWND dialog = 0, edit = 0;
};

TEST_F(TextEditTest, TextsTravelWithCrLfAndPositionsCountBothCharacters) {
    SetWindowText(edit, "no\xC2\xA0" "break");
    EXPECT_EQ(GetWindowString(edit), "no\xC2\xA0" "break") << "a no-break space came back as a blank";
    // Lengths are in bytes: 2 for "no", 2 for the no-break space and 5 for "break".
    EXPECT_EQ(GetWindowTextLength(edit), 9);
    SetWindowText(edit, "a\r\nb\nc");
    EXPECT_EQ(GetWindowString(edit), "a\r\nb\r\nc");
    EXPECT_EQ(send(EM_GETLINECOUNT), 3);
    // Start and end are packed in lParam. a is at 0, CR at 1, LF at 2, so 3 to 4 is just the b.
    send(EM_SETSEL, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(send(EM_GETSEL), MAKELONG(3, 4));
    send(WM_COPY);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    send(WM_CUT);
    EXPECT_EQ(GetWindowString(edit), "a\r\n\r\nc");
    EXPECT_TRUE(send(EM_CANUNDO));
    send(WM_UNDO);
    EXPECT_EQ(GetWindowString(edit), "a\r\nb\r\nc");
    // Position 7 is the end of the text, so the b cut above is pasted after the c.
    send(EM_SETSEL, 0, MAKELPARAM(7, 7));
    send(WM_PASTE);
    EXPECT_EQ(GetWindowString(edit), "a\r\nb\r\ncb");
    // Start -1 removes the selection; an end past the text stops at it.
    send(EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    EXPECT_EQ(send(EM_GETSEL), MAKELONG(0, 8));
    send(WM_CLEAR);
    EXPECT_EQ(GetWindowString(edit), "");
    SetWindowText(edit, "text");
    send(EM_SETSEL, 0, MAKELPARAM(0, 4));
    // 0xFFFF is -1 in 16 bits. With the selection gone, start and end must be equal.
    send(EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0));
    EXPECT_EQ(LOWORD(send(EM_GETSEL)), HIWORD(send(EM_GETSEL)));
}

TEST_F(TextEditTest, EnterMakesALineBreakAndTheLimitReportsRunningOutOfRoom) {
    SetWindowText(edit, "");
    Dialog d(dialog);
    d.type(Text, "one\ntwo");
    EXPECT_EQ(GetWindowString(edit), "one\r\ntwo");
    // Enter was typed as text, so it must not have closed the dialog.
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(Notified(EN_CHANGE));
    // "one", CR LF and "two" already take 8, so 3 and 4 fit and 5 is refused.
    send(EM_LIMITTEXT, 10);
    d.type(Text, "34567");
    EXPECT_EQ(GetWindowString(edit), "one\r\ntwo34");
    EXPECT_TRUE(Notified(EN_MAXTEXT));
    // With the limit lifted the control's own room is what runs out.
    send(EM_LIMITTEXT, 0);
    codes.clear();
    // One byte below the 65535 the control holds: y still fits and z runs out of room.
    SetWindowText(edit, std::string(65534, 'x').c_str());
    EXPECT_FALSE(Notified(EN_CHANGE)) << "a multi-line edit is silent on WM_SETTEXT";
    d.type(Text, "yz");
    EXPECT_EQ(GetWindowTextLength(edit), 65535);
    EXPECT_TRUE(Notified(EN_ERRSPACE));
}

TEST_F(TextEditTest, TabStopsAreInDialogUnitsOfTheControlsFont) {
    send(WM_SETFONT, GetStockObject(ANSI_FIXED_FONT), TRUE);
    EXPECT_EQ(static_cast<HFONT>(send(WM_GETFONT)), GetStockObject(ANSI_FIXED_FONT));
    // Four horizontal dialog units make one character width, so 32 units are 8 characters.
    int stops[] = {32};
    EXPECT_TRUE(send(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)));
    auto* area = qobject_cast<QPlainTextEdit*>(user::WidgetOf(edit));
    ASSERT_NE(area, nullptr);
    QFontMetrics fm(area->font());
    EXPECT_TRUE(area->font().fixedPitch() || QFontInfo(area->font()).fixedPitch());
    EXPECT_EQ(area->tabStopDistance(), 8 * fm.horizontalAdvance('x'));
}

TEST_F(TextEditTest, StockFontsAreFixedOrProportionalAsTheirNamesSay) {
    struct Case {
        int stock;
        bool fixed;
        bool bold;
    } cases[] = {
        {OEM_FIXED_FONT, true, false},  {ANSI_FIXED_FONT, true, false},  {ANSI_VAR_FONT, false, false},
        {SYSTEM_FONT, false, true},     {SYSTEM_FIXED_FONT, true, true},
    };
    auto* area = qobject_cast<QPlainTextEdit*>(user::WidgetOf(edit));
    ASSERT_NE(area, nullptr);
    // The order matters at the end: the last case leaves SYSTEM_FIXED_FONT set, and the final
    // check expects to find it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        send(WM_SETFONT, GetStockObject(c.stock), TRUE);
        EXPECT_EQ(static_cast<HFONT>(send(WM_GETFONT)), GetStockObject(c.stock));
        QFontInfo info(area->font());
        EXPECT_EQ(info.fixedPitch(), c.fixed) << info.family().toStdString();
        EXPECT_EQ(info.bold(), c.bold);
        QFontMetrics fm(area->font());
        // In a fixed-pitch font the narrow i is as wide as the W, which tests the real glyphs and
        // not just what the font says of itself.
        EXPECT_EQ(fm.horizontalAdvance('i') == fm.horizontalAdvance('W'), c.fixed);
    }
    // What is not a stock font changes nothing.
    EXPECT_EQ(GetStockObject(15), HGDIOBJ(0));
    // An unknown handle is ignored, so the font of the last case stays.
    send(WM_SETFONT, 0x1234, TRUE);
    EXPECT_EQ(static_cast<HFONT>(send(WM_GETFONT)), GetStockObject(SYSTEM_FIXED_FONT));
}

}  // namespace
}  // namespace layertest
