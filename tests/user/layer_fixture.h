// A small dialog of the tests' own: two sorted lists (Enter and Space
// double-click in the first), a check box, a radio pair, an edit, a combo
// box and the library's OK, Cancel and Help buttons, with a dialog
// procedure written the way the program writes its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testdriver.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace layertest {

using testdriver::Dialog;
using testdriver::Items;

constexpr int Available = 21, Selected = 133, PathStatic = 22, NewCheck = 141, LockRadio = 142,
              UnlockRadio = 143, Comment = 19, Project = 30, NestedButton = 110, TimerButton = 111;

struct Command {
    WPARAM wParam;
    LPARAM lParam;
};

// What the procedure saw, for the tests to look at.
struct Seen {
    std::vector<Command> commands;
    int timers = 0;
    bool toggles = true;             // the procedure flips its check box itself
    int nestedResult = 0;
    bool ownerEnabledInNested = true;
    int messageResult = 0;
    bool notificationSeen(int id, WORD code) const {
        for (const Command& c : commands)
            if (LOWORD(c.wParam) == id && HIWORD(c.lParam) == code) return true;
        return false;
    }
};

Seen& seen();
void LoadTemplates();
BOOL LayerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the test dialog with the handler inside it; gives the result.
int RunLayerDialog(std::function<void(Dialog&)> handler);

}  // namespace layertest
