// Under Wayland a compositor may hand the keyboard on only once a closed
// window's closing animation is over: weston fades a window out for most
// of a second, and keys typed meanwhile reach no window at all. A window
// taken off the screen before it goes has nothing to fade, and the
// keyboard passes at once to the window below it (its owner).
#pragma once

class QWidget;

namespace user {

// Takes a shown top-level window off the screen as the first step of
// hiding it (Qt tells of a hiding only once the surface is gone). Does
// nothing elsewhere than on Wayland.
void UnmapBeforeHiding(QWidget* window);

}  // namespace user
