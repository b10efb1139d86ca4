// The ids of the controls and commands that both the resource scripts
// (resources/*.rc) and the code name, and the help file's name, written
// once. Both read this file: plain #defines are the one form whose meaning
// the C++ compiler and rcembed share, and a value so defined is a constant
// expression in either. The rooms give their own typed names to the ids
// they use (operations/operation_dialog.h, ...), each from the name here.
// Frames and labels that nothing asks for keep plain numbers in the scripts.
#pragma once

// The help file, as the scripts embed it and as the program opens it.
#define HELP_FILE_NAME "VERDEX.HLP"

// ---- Commands -------------------------------------------------------------------
// The main window's menu "verdex", its accelerators and its system menu.
#define IDM_CHECK_IN 1
#define IDM_CHECK_OUT 3
#define IDM_CONTENTS 4
#define IDM_HISTORY 6
#define IDM_EXIT 7
#define IDM_DIFF 19
#define IDM_DELETE_REVISION 20
#define IDM_DELETE_FILE 21
#define IDM_PREF_CONFIRMATIONS 22
#define IDM_PREF_DISPLAY 23
#define IDM_PREF_LOCKS 24
#define IDM_PREF_PROJECT 25
#define IDM_SAVE 26
#define IDM_RENAME 27
#define IDM_COPY_MOVE 28
#define IDM_LOCK 29
#define IDM_LOCK_LIST 30
#define IDM_EXPORT_GIT 34
#define IDM_STATUS 31
#define IDM_ANNOTATE 35
#define IDM_HELP_CONTENTS 901
#define IDM_ABOUT 999
// The text viewer's menu "EDITWINDOW" (and the main window's edit keys),
// the report window's menu and their keys; the viewer's Display item is the
// main window's IDM_PREF_DISPLAY.
#define IDM_UNDO 12
#define IDM_CUT 13
#define IDM_COPY 14
#define IDM_PASTE 15
#define IDM_CLEAR 16
#define IDM_SELECT_ALL 17
#define IDM_FIND 18
#define IDM_FIND_NEXT 19

// ---- The main window and the About and Author boxes ---------------------------
#define IDC_CHECK_IN_BUTTON 147
#define IDC_CHECK_OUT_BUTTON 148
#define IDC_EXIT_BUTTON 149
#define IDC_VERSION_TEXT 2
#define IDC_ICON_PLACE 140
#define IDC_AUTHOR_BUTTON 160
#define IDC_PICTURE_FRAME 159

// ---- The operation dialogs ------------------------------------------------------
// The frame's controls.
#define IDC_AVAILABLE_LIST 21
#define IDC_SELECTED_LIST 133
#define IDC_PATH_TEXT 22
#define IDC_LIST_TITLES 132
#define IDC_SELECT_ALL_BUTTON 137
#define IDC_RESET_BUTTON 136
#define IDC_PROJECT_BUTTON 110
#define IDC_SUGGEST_BUTTON 135
#define IDC_REVISION_FIELD 20
// Check in.
#define IDC_COMMENT_FIELD 19
#define IDC_COMMENT_LABEL 131
#define IDC_SYMBOLIC_NAME_FIELD 138
#define IDC_NEW_CHECK_BOX 141
#define IDC_LOCK_AFTER_CHECK_IN_BOX 24
#define IDC_FORCE_CHECK_IN_BOX 139
#define IDC_KEPT_COMMENT_NOTE 142
// Check out.
#define IDC_LOCK_BOX 24
#define IDC_FORCE_CHECK_OUT_BOX 158
// Lock or unlock.
#define IDC_LOCK_RADIO 24
#define IDC_UNLOCK_RADIO 25
// Break a lock (asked before Unlock breaks another user's lock).
#define IDC_BREAK_LOCK_LIST 170
#define IDC_BREAK_LOCK_REASON 171
// The "..." beside a revision field (Diff's second field has the second),
// and the list of revisions it opens ("RevisionPicker").
#define IDC_PICK_REVISION_BUTTON 190
#define IDC_PICK_REVISION_TWO_BUTTON 191
#define IDC_REVISION_PICKER_LIST 192
#define IDC_REVISION_PICKER_FILE 193
// History and Diff.
#define IDC_LONG_FORMAT_BOX 26
#define IDC_REVISION_TWO_FIELD 30
#define IDC_SIDE_BY_SIDE_BUTTON 139
// Delete file, Copy or move, Rename.
#define IDC_DELETE_WORKING_FILES_BOX 113
#define IDC_TARGET_PROJECT_COMBO 117
#define IDC_COPY_RADIO 144
#define IDC_MOVE_RADIO 145
#define IDC_COPY_WORKING_FILES_BOX 146
#define IDC_NEW_NAME_FIELD 132
#define IDC_RENAME_WORKING_FILE_BOX 134
// Export to Git.
#define IDC_EXPORT_PROJECT_TEXT 160
#define IDC_EXPORT_BROWSE_TEXT 161
#define IDC_EXPORT_BROWSE_LIST 162
#define IDC_EXPORT_NAME_EDIT 163
#define IDC_EXPORT_TARGET_TEXT 164
#define IDC_EXPORT_AUTHORS_EDIT 165
#define IDC_EXPORT_UNCOMMITTED_BOX 166
// The Status window's ("Status").
#define IDC_STATUS_LIST 170
#define IDC_STATUS_WORK_DIR 171
#define IDC_STATUS_RCS_DIR 172
#define IDC_STATUS_COUNTS 173
#define IDC_SUGGEST_CHANGED_TEXT_BOX 174
#define IDC_STATUS_CHECK_IN_BUTTON 175
#define IDC_STATUS_CHECK_OUT_BUTTON 176
#define IDC_STATUS_LOCK_BUTTON 177
#define IDC_STATUS_COMPARE_BUTTON 178
#define IDC_STATUS_VERIFY_BUTTON 179

// ---- The preference and project dialogs -----------------------------------------
// Confirmations, Display, Locks.
#define IDC_CONFIRM_DEL_BOX 121
#define IDC_CONFIRM_EXIT_BOX 122
#define IDC_PAUSE_AFTER_RCS_BOX 156
#define IDC_CONFIRM_EMPTY_SUGGEST_BOX 157
#define IDC_TAB_STOP_EDIT 112
#define IDC_ANIMATED_ICON_BOX 140
#define IDC_LONG_LIST_BOX 125
#define IDC_RUN_DOS_AS_ICON_BOX 151
#define IDC_FONT_COMBO 130
#define IDC_COMPARE_PROGRAM_EDIT 131
#define IDC_LOCK_CHECKIN_BOX 123
#define IDC_LOCK_CHECKOUT_BOX 124
// Project.
#define IDC_PROJECT_COMBO 117
#define IDC_ADD_BUTTON 127
#define IDC_DELETE_BUTTON 128
#define IDC_MODIFY_BUTTON 129
#define IDC_WORK_DIR_TEXT 114
#define IDC_RCS_DIR_TEXT 109
// Add/Modify project. The three radio buttons' ids are the file-spec modes
// the settings file keeps for a project.
#define IDC_NAME_EDIT 120
#define IDC_BROWSE_TEXT 114
#define IDC_BROWSE_LIST 115
#define IDC_CREATE_BUTTON 116
#define IDC_WORK_DIR_BUTTON 118
#define IDC_RCS_DIR_BUTTON 119
#define IDC_SPECS_EDIT 155
#define IDC_SPEC_EXCLUDE 152
#define IDC_SPEC_INCLUDE 153
#define IDC_SPEC_IGNORED 154

// ---- The text viewer, the report window and Find ------------------------------
#define IDC_VIEWER_TEXT 150
#define IDC_VIEWER_DIVIDER 102
#define IDC_REPORT_TEXT 150
#define IDC_REPORT_DIVIDER 102
#define IDC_FIND_WHAT_FIELD 160
#define IDC_MATCH_CASE_BOX 161
// Side by side: its view, the labels above the columns, the line under
// them, and the Changes menu's two commands.
#define IDC_SIDE_VIEW 150
#define IDC_SIDE_DIVIDER 102
#define IDC_LEFT_LABEL 170
#define IDC_RIGHT_LABEL 171
#define IDC_CHANGE_STATUS 172
#define IDM_NEXT_CHANGE 31
#define IDM_PREVIOUS_CHANGE 32
