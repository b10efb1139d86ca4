// The class table: which control a template line makes.
#include <QWidget>

#include <cctype>

#include "platform/user/controls.h"
#include "platform/user/dialog.h"

namespace user {
namespace {

// Works on a copy. The cast to unsigned char matters: toupper is undefined for a negative char,
// which a byte above 127 may be.
std::string Upper(const std::string& text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// An entry with fewer than four names leaves the rest null, so a lookup has to test each pointer
// before comparing.
struct ControlClass {
    const char* names[4];
    WindowKind kind;
    WindowProcedure procedure;
    void (*make)(WindowRecord&, const std::string&, QWidget*);
};

// Names must be upper case here, since CreateControl compares them with an upper-cased class name.
// STATIC must stay first: an unknown class falls back to entry 0.
const ControlClass Classes[] = {
    {{"STATIC"}, WindowKind::Static, StaticWindowProc, MakeStatic},
    {{"BUTTON", "BORBTN", "BORCHECK", "BORRADIO"}, WindowKind::Button, ButtonWindowProc, MakeButton},
    {{"EDIT"}, WindowKind::Edit, EditWindowProc, MakeEdit},
    {{"LISTBOX"}, WindowKind::ListBox, ListBoxWindowProc, MakeListBox},
    {{"COMBOBOX"}, WindowKind::ComboBox, ComboBoxWindowProc, MakeComboBox},
    {{"REPORTVIEW"}, WindowKind::TextView, ReportViewWindowProc, MakeReportView},
    {{"DIFFVIEW"}, WindowKind::TextView, DiffViewWindowProc, MakeDiffView},
    {{"BORSHADE"}, WindowKind::Shade, DefWindowProc, MakeShade},
    {{"QMMESSAGEICON"}, WindowKind::Icon, DefWindowProc, MakeMessageIcon},
};

}  // namespace

HWND CreateControl(HWND dialog, const ControlTemplate& tmpl, const QRect& pixels) {
    QWidget* client = ClientOf(dialog);
    if (!client) return 0;
    auto record = std::make_unique<WindowRecord>();
    record->className = tmpl.className;
    record->id = tmpl.id;
    record->style = tmpl.style;
    record->parent = dialog;
    std::string name = Upper(tmpl.className);
    // The library's classes are buttons of fixed kinds.
    if (name == "BORCHECK" && (record->style & 0x0F) != BS_AUTOCHECKBOX)
        record->style = (record->style & ~0x0Fu) | BS_CHECKBOX;
    if (name == "BORRADIO" && (record->style & 0x0F) != BS_AUTORADIOBUTTON)
        record->style = (record->style & ~0x0Fu) | BS_RADIOBUTTON;
    // Registered before the widget exists because a maker needs the handle: MakeComboBox captures
    // it for its notifications. The record has been moved away, so from here on it is reached
    // through FindRecord.
    HWND hwnd = RegisterWindow(std::move(record));
    if (!hwnd) return 0;
    WindowRecord& r = *FindRecord(hwnd);
    // STATIC, and any class this layer does not know, shows its text.
    const ControlClass* cls = &Classes[0];
    for (const ControlClass& c : Classes)
        for (const char* n : c.names)
            if (n && name == n) cls = &c;
    r.kind = cls->kind;
    r.procedure = cls->procedure;
    cls->make(r, tmpl.text, client);
    QWidget* widget = r.widget;
    // Without a widget the handle is useless, so the registration is undone and the caller gets
    // the same 0 as for a full table.
    if (!widget) {
        ForgetWindow(hwnd);
        return 0;
    }
    BindWidget(hwnd, widget);
    // With a template height of 100 pixels and a size hint of 24, a combo box gets 24; other kinds
    // keep the given rectangle.
    QRect place = pixels;
    // A combo box's template height includes its dropped-down list.
    if (r.kind == WindowKind::ComboBox) place.setHeight(std::min(pixels.height(), widget->sizeHint().height()));
    widget->setGeometry(place);
    if (tmpl.style & WS_DISABLED) widget->setEnabled(false);
    if (tmpl.style & WS_VISIBLE) widget->show();
    else widget->hide();
    return hwnd;
}

// The kind sits in the low four bits, where 0 is a plain and 1 a default push button; check boxes,
// radio buttons and groups have higher values.
bool IsPushButton(HWND hwnd) {
    WindowRecord* r = FindRecord(hwnd);
    return r && r->kind == WindowKind::Button && (r->style & 0x0F) <= BS_DEFPUSHBUTTON;
}

bool IsRadioButton(HWND hwnd) {
    WindowRecord* r = FindRecord(hwnd);
    return r && r->kind == WindowKind::Button &&
           ((r->style & 0x0F) == BS_RADIOBUTTON || (r->style & 0x0F) == BS_AUTORADIOBUTTON);
}

bool IsEditControl(HWND hwnd) {
    WindowRecord* r = FindRecord(hwnd);
    return r && r->kind == WindowKind::Edit;
}

bool IsMultiLineEdit(HWND hwnd) {
    WindowRecord* r = FindRecord(hwnd);
    return r && r->kind == WindowKind::Edit && (r->style & ES_MULTILINE);
}

}  // namespace user
