// The program's icon pictures as the build drew them, for comparing with
// what a window shows (Qt decodes them; the X11 tests cannot include it).
#pragma once

#include <cstdint>
#include <vector>

// The first frame at the size: ARGB pixels, top row first; empty when missing.
std::vector<std::uint32_t> ProgramIconPixels(int size);
