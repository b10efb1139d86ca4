// The hooks through which the rooms below the app reach a room above their
// own: the program hands each its part at start-up.
#pragma once

// Fills every room's hook table with the program's own. StartUp calls it
// first; a test that opens a room's window without start-up calls it too.
void InstallHooks();
