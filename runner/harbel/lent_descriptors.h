// The descriptors the program lends the runner (LentDescriptorsVariable,
// platform/kernel.h): the lock of a Force check out's set-aside run, which
// must stay held while a tool may still write the files it stands for.
#pragma once

#include <vector>

// Taken from the environment: they stay open, and are inherited by the
// tools, until released.
std::vector<int> TakeLentDescriptors();
void ReleaseLentDescriptors(std::vector<int>* descriptors);
