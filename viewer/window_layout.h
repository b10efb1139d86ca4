// Controls that follow a sizable window: each keeps the distances to the
// edges it is tied to, as the window had them when it opened. The windows
// beyond the viewer's (the report window, side by side) lay themselves out
// so; the viewer's own controls keep their size and place.
#pragma once

#include <span>

#include "platform/windows.h"

enum class Across {
    Left,       // keeps its distance to the left edge, and its width
    Stretch,    // keeps both distances: grows with the window
    Centre,     // keeps its distance to the middle, and its width
    LeftHalf,   // the left half: from its left distance to the middle
    RightHalf,  // the right half: from the middle to its right distance
};
enum class Down {
    Top,      // keeps its distance to the top, and its height
    Stretch,  // keeps both distances
    Bottom,   // keeps its distance to the bottom, and its height
};
struct TiedControl {
    int id;
    Across across;
    Down down;
};

// Takes the controls' places at WM_INITDIALOG.
void TakeWindowLayout(HWND dialog, std::span<const TiedControl> controls);
// Places them for the client size WM_SIZE gives (never below nothing).
void FollowWindowSize(HWND dialog, int width, int height);
// Forgets the window's places (WM_DESTROY).
void ForgetWindowLayout(HWND dialog);
