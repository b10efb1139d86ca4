// The control classes: each makes its widget and state for a record and has
// a default window procedure that carries out its messages on the widget.
#pragma once

#include <QRect>

#include "platform/resources.h"
#include "platform/user/window_table.h"

namespace user {

// Creates a control of the dialog from its template line, at a place given
// in pixels of the dialog's client area. 0 when the table is full.
HWND CreateControl(HWND dialog, const ControlTemplate& tmpl, const QRect& pixels);

// Per class: make the widget and the state; the default procedure.
void MakeButton(WindowRecord& record, const std::string& text, QWidget* parent);
LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MakeStatic(WindowRecord& record, const std::string& text, QWidget* parent);
LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MakeEdit(WindowRecord& record, const std::string& text, QWidget* parent);
LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MakeListBox(WindowRecord& record, const std::string& text, QWidget* parent);
LRESULT ListBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MakeComboBox(WindowRecord& record, const std::string& text, QWidget* parent);
LRESULT ComboBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MakeReportView(WindowRecord& record, const std::string& text, QWidget* parent);
LRESULT ReportViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MakeDiffView(WindowRecord& record, const std::string& text, QWidget* parent);
LRESULT DiffViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// What both text views do: Copy, Select All, tab stops and Find.
LRESULT TextViewCommonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MakeShade(WindowRecord& record, const std::string& text, QWidget* parent);
void MakeMessageIcon(WindowRecord& record, const std::string& text, QWidget* parent);

// Push buttons: whether the control is one (not a check box, radio or group).
bool IsPushButton(HWND hwnd);
bool IsRadioButton(HWND hwnd);
bool IsEditControl(HWND hwnd);
bool IsMultiLineEdit(HWND hwnd);
// Selects the whole text of an edit (the dialog manager's focus rule).
void SelectAllText(HWND edit);

}  // namespace user
