// What the parts of the test driver share: the script of the running test
// and the helpers that act through the real widgets.
#pragma once

#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/testdriver.h"

namespace testdriver {

struct Step {
    bool dialog = true;
    std::string match;  // template name or caption; text a message box contains
    std::function<void(Dialog&)> handler;
    int button = IDOK;
};

struct Script {
    std::deque<Step> steps;
    // The dialogs RunDialog opens: each is matched by its template when it
    // starts, whatever the queue holds (messages of its opening come first,
    // the steps for its nested dialogs after).
    std::vector<Step> opened;
    std::vector<MessageSeen> messages;
    // For what no step expects; empty: that fails the test.
    std::function<void(Dialog&)> otherwise;
};

// The script of the Ui that is alive, nullptr when none.
Script*& CurrentScript();
void InstallModalObserver();

// Lets the program's messages run, as after real input.
void Settle();
QWidget* WidgetOfControl(HWND hwnd);
void ClickWidget(QWidget* widget);
void PressKey(QWidget* widget, UINT virtualKey, BYTE modifiers);
// Ends a modal run that the script did not close: Cancel, else EndDialog.
void Cancel(HWND dialog);

}  // namespace testdriver
