// What the fault tests share: a project "tools" whose a.c has two
// revisions made by GNU RCS (locked, the working file edited since), a
// second project "dst" for Copy or move, and the eleven operation dialogs
// as a table, each driven to its OK on a.c the way a user does.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/file_fixtures.h"
#include "tests/support/report_world.h"

struct FaultWorld : World {
    FaultWorld();
    std::string home() const { return drives.home(); }
    std::string workDir() const { return home() + "/tools/work"; }
    std::string rcsDir() const { return home() + "/tools/rcs"; }
};

// Every entry below a host directory with its bytes ("name/" for a
// directory), hidden ones included: what a fault must leave as it was.
using Tree = std::map<std::string, std::string>;
Tree TreeOf(const std::string& hostDirectory);
std::string ReadHostFile(const std::string& hostPath);
// What changed from one tree to the other: "+added -removed", each in
// order ("+name" also for bytes that changed), "" for nothing.
std::string Changes(const Tree& before, const Tree& after);

struct OperationCase {
    const char* name;  // the template
    BOOL (*procedure)(HWND, UINT, WPARAM, LPARAM);
    bool runsRunner;
    // Chooses a.c in the open dialog, with what its OK needs besides.
    void (*choose)(Dialog&);
};
extern const std::vector<OperationCase> Operations;
const OperationCase& OperationNamed(const std::string& name);
int OpenOperation(Ui& ui, const OperationCase& operation, std::function<void(Dialog&)> handler);
