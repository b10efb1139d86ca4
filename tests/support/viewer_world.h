// A fresh world for one viewer test: temporary drives, default settings, and
// report files written byte for byte below C:.
#pragma once

#include <functional>
#include <string>

#include "platform/testdriver.h"
#include "platform/windows.h"

using testdriver::Dialog;
using testdriver::Items;
using testdriver::Ui;

class ViewerWorld {
public:
    ViewerWorld();
    // Writes the bytes to C:\<name> and gives that DOS path.
    std::string report(const std::string& name, const std::string& bytes);
    std::string read(const std::string& name) const;
    testdriver::TempDrives drives;
};

// Opens the viewer on the file as a report dialog does, with the caption
// "Report" and the help keyword "Diff", after whatever the script already
// expects; the handler acts on it.
int OpenViewer(Ui& ui, const std::string& fileName, std::function<void(Dialog&)> handler);
