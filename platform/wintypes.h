// Basic types, constants and message numbers of the Win16 model the system is
// written against. Values follow the classic headers so that code reads as it
// always has; the platform layer gives them meaning.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
// Parameters are pointer-wide so that texts and records can travel in them;
// the Win16 packing of two 16-bit words into a long is kept (MAKELPARAM).
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Handles are small integers: a window handle always fits in 16 bits, so that
// WM_COMMAND can carry it in the low word of its second parameter.
using HANDLE = unsigned int;
using HWND = HANDLE;
using HMENU = HANDLE;
using HICON = HANDLE;
using HBITMAP = HANDLE;
using HCURSOR = HANDLE;
using HINSTANCE = HANDLE;
using HACCEL = HANDLE;
using HFONT = HANDLE;
using HGDIOBJ = HANDLE;
using HDC = HANDLE;
using HFILE = int;

constexpr BOOL FALSE = 0;
// BOOL is a plain int and any nonzero value is true, so test against 0 or FALSE; comparing with
// TRUE would miss a 2.
constexpr BOOL TRUE = 1;
// HFILE is signed, unlike the other handles, so that -1 can mean failure. Test for this value, not
// for 0.
constexpr HFILE HFILE_ERROR = -1;

// LOWORD(0x03000012) is 0x0012. A negative parameter converts to unsigned without changing its low
// bits.
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 and drops anything above, so a pointer-wide value is read like a 32-bit one:
// HIWORD(0x03000012) is 0x0300.
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Each half is cut to 16 bits, so a larger low value cannot spill into the high word: low 0x10012
// and high 0x0300 give 0x03000012. The result passes through an unsigned 32-bit value, so with
// 64-bit parameters a high word of 0x8000 or more still gives a positive number.
constexpr LPARAM MAKELPARAM(unsigned low, unsigned high) {
    return static_cast<LPARAM>((static_cast<DWORD>(high & 0xFFFF) << 16) | (low & 0xFFFF));
}
// The same packing in a signed 32-bit result: a high word of 0x8000 or more comes out negative.
// LOWORD and HIWORD still recover both halves.
constexpr LONG MAKELONG(unsigned low, unsigned high) {
    return static_cast<LONG>((static_cast<DWORD>(high & 0xFFFF) << 16) | (low & 0xFFFF));
}

struct POINT { int x = 0; int y = 0; };
// Right and bottom are exclusive, as GetWindowRect fills them, so width is right - left with no 1
// added.
struct RECT { int left = 0; int top = 0; int right = 0; int bottom = 0; };

// ---- Window messages ----------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
// DestroyWindow sends this to a dialog while its controls still exist, then to each control.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
// Sent after the state has changed, with 1 for enabled and 0 for disabled in the first parameter.
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
// The first parameter is the buffer's size in bytes, the second the buffer; the answer is the
// number of bytes copied.
constexpr UINT WM_GETTEXT = 0x000D;
// The answer leaves out the terminator, so a buffer needs one byte more.
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_ENDSESSION = 0x0016;
// Sent before the change: the first parameter tells what is about to happen, and IsWindowVisible
// still gives the old state.
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
// For a dialog this comes after its controls have been forgotten, so a handler cannot reach them
// any more. The window's own record still exists.
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
// For a control, the first parameter is its id alone, and the second holds the handle low and the
// code high. EN_CHANGE from handle 0x0012 arrives as 0x03000012. Win32 code that looks for the
// code in the first parameter does not fit this packing.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
// Sent by the layer to a dialog after each batch of input, so that rules a
// dialog evaluates "before every message" follow each change at once.
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
// Private messages are numbered upwards from here, clear of the system's own.
constexpr UINT WM_USER = 0x0400;

// ---- Window styles --------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits together, WS_BORDER and WS_DLGFRAME. A plain & also succeeds for a window with just a
// border, so compare the masked value with WS_CAPTION.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The same bit as WS_GROUP, as WS_MAXIMIZEBOX is the same as WS_TABSTOP. Controls read the pair as
// group and tab stop, top-level windows as caption buttons, so check the kind of window before the
// bit.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The sum of caption, system menu, thick frame and both boxes: 0xC00000 + 0x080000 + 0x040000 +
// 0x020000 + 0x010000.
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_SETFONT = 0x0040;
// The low 16 bits of a style belong to the window's class: 0x0002 is this on a dialog, but
// ES_RIGHT on an edit field and LBS_SORT on a list box.
constexpr DWORD DS_SYSMODAL = 0x0002;

constexpr DWORD BS_PUSHBUTTON = 0x00;
// Button kinds are numbers, not flags. BS_AUTOCHECKBOX (3) contains the bits of 1 and 2, so mask
// the low four bits and compare.
constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
constexpr DWORD BS_CHECKBOX = 0x02;
constexpr DWORD BS_AUTOCHECKBOX = 0x03;
constexpr DWORD BS_RADIOBUTTON = 0x04;
constexpr DWORD BS_GROUPBOX = 0x07;
constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
// A true flag outside the kind's four bits, so it combines with any of them: 0x23 is an automatic
// check box with its text on the left.
constexpr DWORD BS_LEFTTEXT = 0x20;

constexpr DWORD ES_LEFT = 0x0000;
// ES_LEFT is 0 and cannot be tested with &; left-aligned means that neither this bit nor ES_RIGHT
// is set.
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;

constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
// Kinds again, not flags: 3 has the bits of SS_CENTER and SS_RIGHT but means an icon. Compare the
// masked kind.
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_BLACKRECT = 0x04;
constexpr DWORD SS_BLACKFRAME = 0x07;
constexpr DWORD SS_NOPREFIX = 0x80;

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
// Several items may be selected: with Shift and Ctrl (extended), or each
// click toggling one (multiple).
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
// The layer's own: Enter and Space on an item act as a double-click on it
// (the dialog handles LBN_DBLCLK), instead of Enter pressing the default
// button.
constexpr DWORD LBS_WANTRETURN = 0x2000;
// WS_BORDER and WS_VSCROLL (0x00A00000) with LBS_SORT and LBS_NOTIFY (3). A list that must keep
// its insertion order cannot use it whole.
constexpr DWORD LBS_STANDARD = 0x00A00003;

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
// Equal to CBS_SIMPLE | CBS_DROPDOWN, so testing for CBS_DROPDOWN alone also matches a drop-down
// list. Mask with 3 and compare.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;

// BorShade styles (the frame kinds of the control library).
constexpr DWORD BSS_GROUP = 0x0001;   // a recessed group frame
// The frame kinds are compared as whole numbers: BSS_VDIP (3) contains this value's bit.
constexpr DWORD BSS_HDIP = 0x0002;    // a horizontal divider line
constexpr DWORD BSS_VDIP = 0x0003;    // a vertical divider line
constexpr DWORD BSS_RGROUP = 0x0004;  // a raised group frame

// ---- Control messages ---------------------------------------------------
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_SETTABSTOPS = 0x00CB;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_SETREADONLY = 0x00CF;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;

constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
// Index 0 is a valid item, so failure has to be tested as a negative value, not as zero.
constexpr LRESULT CB_ERR = -1;
// Differs from CB_ERR, so a check for -1 alone misses it; less than 0 covers both.
constexpr LRESULT CB_ERRSPACE = -2;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTABSTOPS = 0x0192;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;

constexpr UINT STM_SETICON = 0x0170;

// The layer's own: finds a text in a control after its selection (a
// multi-line edit, a list box's items, the text views), selects what it
// found and scrolls it into view; TRUE when found. lParam is the text
// (UTF-8, one line); wParam holds FT_ flags. It never goes round the end
// by itself: FT_FROMTOP searches from the start instead.
constexpr UINT WM_FINDTEXT = 0x0600;
constexpr WPARAM FT_MATCHCASE = 0x0004;
constexpr WPARAM FT_FROMTOP = 0x0100;

// The text views, the layer's own controls for reports of any size: only
// the lines on the screen are laid out. "ReportView" shows one text
// (WM_SETTEXT; CR LF, LF and a lone CR break lines); WM_COPY copies the
// selection, EM_SETSEL(0, -1) selects everything, EM_SETTABSTOPS and
// WM_SETFONT as for an edit. "DiffView" shows two texts side by side in
// aligned rows, scrolled together, with the changed, added and removed
// lines marked; only LF breaks its lines (a CR before it is not shown), as
// diff counts them.
constexpr UINT DVM_SETCOLUMNS = 0x0610;    // lParam: const DIFFCOLUMNS*; FALSE when the blocks do not fit
constexpr UINT DVM_NEXTCHANGE = 0x0611;    // gives the change moved to, -1 when there is none after
constexpr UINT DVM_PREVCHANGE = 0x0612;    // the same backwards
constexpr UINT DVM_GETCHANGE = 0x0613;     // the current change, -1 for none
constexpr UINT DVM_GETCHANGECOUNT = 0x0614;

// A run of rows of the two texts: equal lines, or lines of one text that
// stand for lines of the other (changed), or lines of one text only.
constexpr int DIFF_SAME = 0;
constexpr int DIFF_CHANGED = 1;
constexpr int DIFF_ADDED = 2;    // right only
constexpr int DIFF_REMOVED = 3;  // left only
struct DIFFBLOCK {
    int kind = DIFF_SAME;
    long long left = 0, leftCount = 0;    // first line (from 0) and count
    long long right = 0, rightCount = 0;
};
// The texts (UTF-8) and the blocks that cover both, in order, line by line.
struct DIFFCOLUMNS {
    const char* left = nullptr;
    std::size_t leftLength = 0;
    const char* right = nullptr;
    std::size_t rightLength = 0;
    const DIFFBLOCK* blocks = nullptr;
    std::size_t blockCount = 0;
};

// ---- Notifications (high word of WM_COMMAND's second parameter) ----------
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DOUBLECLICKED = 5;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_ERRSPACE = 0x0500;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_DROPDOWN = 7;
// A diff view's current change has moved (its keys, DVM_NEXTCHANGE).
constexpr WORD DVN_CHANGE = 0x0700;

// ---- Show states and positions ------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
// ShowWindow treats this like SW_MINIMIZE and SW_SHOWMINIMIZED: all three minimize without
// activating.
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_RESTORE = 9;

// The SWP_NO flags switch a step off, so flags of 0 both move and size the window. Callers who
// want one of the two must forbid the other.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
// In SetWindowPos this matters only together with SWP_SHOWWINDOW, as nothing else there activates.
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// ---- Message boxes --------------------------------------------------------
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
// Has the bits of both MB_ICONHAND and MB_ICONQUESTION, so icons must be compared after masking,
// not tested bit by bit.
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
// Splits a box's flags: 0x0023 masked with this gives 3, yes, no and cancel; masked with
// MB_ICONMASK it gives 0x20, the question mark.
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONMASK = 0x00F0;

// The answers start at 1, which leaves 0 free to mean no answer.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// The Help button of every dialog.
constexpr int IDHELP = 998;

// WM_GETDLGCODE: what a control wants of the keys the dialog manager takes.
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;  // the key of this message

// ---- Menus ----------------------------------------------------------------
constexpr UINT MF_BYCOMMAND = 0x0000;
// Zero, like MF_STRING and MF_BYCOMMAND: these are defaults that cannot be tested with &. Enabled
// means that neither MF_GRAYED nor MF_DISABLED is set.
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// On Windows the low four bits of a WM_SYSCOMMAND value are the system's own, so it is masked with
// 0xFFF0 before comparing with these.
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

// ---- Keys and accelerators ---------------------------------------------
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_OEM_MINUS = 0xBD;  // the hyphen key

// Says that an accelerator's key is one of the VK_ codes; without it the key is a character.
// Ctrl+Shift with such a key is 0x01 + 0x04 + 0x08 = 0x0D.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// ---- Class words, cursors, clipboard, beeps -----------------------------
constexpr int GCW_HICON = -14;
constexpr int IDC_ARROW = 32512;
constexpr int IDC_WAIT = 32514;
constexpr UINT CF_TEXT = 1;

// ---- Dialog directory listing -------------------------------------------
constexpr UINT DDL_READWRITE = 0x0000;
constexpr UINT DDL_READONLY = 0x0001;
constexpr UINT DDL_HIDDEN = 0x0002;
constexpr UINT DDL_SYSTEM = 0x0004;
constexpr UINT DDL_DIRECTORY = 0x0010;
constexpr UINT DDL_ARCHIVE = 0x0020;
constexpr UINT DDL_DRIVES = 0x4000;
// Without this bit, ordinary files are listed beside the kinds asked for. 0x4010 gives
// directories, drives and files; 0xC010 gives only directories and drives.
constexpr UINT DDL_EXCLUSIVE = 0x8000;

// ---- Help -----------------------------------------------------------------
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
// Help commands are whole numbers: 3 contains the bits of HELP_CONTEXT and HELP_QUIT, so compare
// with ==.
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_KEY = 0x0101;

// ---- Stock objects --------------------------------------------------------
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
// These are indexes of stock objects, not handles; they must be exchanged for a handle before use.
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;

constexpr DWORD SRCCOPY = 0x00CC0020;
// One logical unit is one pixel, with y growing downwards.
constexpr int MM_TEXT = 1;
