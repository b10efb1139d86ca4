/*
 * Keeps, for each dialog window, the client size and control places it had when they were taken,
 * and moves the controls from these when the size changes. Taking comes first, following may
 * repeat, and forgetting ends it. New places are worked out from the recorded ones, not the
 * current ones, so rounding and clamping don't add up over many resizes.
 */
#include "viewer/window_layout.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct Place {
    TiedControl control;
    RECT at;  // in the client area as it was
};
struct Layout {
    int width = 0, height = 0;  // the client area as it was
    std::vector<Place> places;
};

std::map<HWND, Layout>& Layouts() {
    static std::map<HWND, Layout> layouts;
    return layouts;
}

RECT ClientPlace(HWND dialog, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    ScreenToClient(dialog, &topLeft);
    ScreenToClient(dialog, &bottomRight);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

}  // namespace

void TakeWindowLayout(HWND dialog, std::span<const TiedControl> controls) {
    Layout layout;
    RECT client;
    GetClientRect(dialog, &client);
    layout.width = client.right - client.left;
    layout.height = client.bottom - client.top;
    // An id the dialog has no control for is left out, so it is not moved later.
    for (const TiedControl& control : controls)
        if (HWND item = GetDlgItem(dialog, control.id)) layout.places.push_back({control, ClientPlace(dialog, item)});
    Layouts()[dialog] = std::move(layout);
}

void FollowWindowSize(HWND dialog, int width, int height) {
    auto it = Layouts().find(dialog);
    // A size message that comes before the places are taken finds no entry and moves nothing.
    if (it == Layouts().end()) return;
    const Layout& was = it->second;
    const int middle = width / 2, wasMiddle = was.width / 2;
    for (const Place& place : was.places) {
        const RECT& r = place.at;
        int left = r.left, right = r.right, top = r.top, bottom = r.bottom;
        switch (place.control.across) {
        case Across::Left: break;
        // With a width going from 400 to 600, a right edge at 390 was 10 from the border and moves
        // to 590.
        case Across::Stretch: right = width - (was.width - r.right); break;
        case Across::Centre:
            left = middle + (r.left - wasMiddle);
            right = middle + (r.right - wasMiddle);
            break;
        case Across::LeftHalf: right = middle - (wasMiddle - r.right); break;
        case Across::RightHalf:
            left = middle + (r.left - wasMiddle);
            right = width - (was.width - r.right);
            break;
        }
        switch (place.control.down) {
        case Down::Top: break;
        case Down::Stretch: bottom = height - (was.height - r.bottom); break;
        case Down::Bottom:
            top = height - (was.height - r.top);
            bottom = height - (was.height - r.bottom);
            break;
        }
        // In a window too small for the kept distances, right can fall below left; the size then
        // becomes 0 rather than negative.
        MoveWindow(GetDlgItem(dialog, place.control.id), left, top, std::max(0, right - left),
                   std::max(0, bottom - top), TRUE);
    }
}

void ForgetWindowLayout(HWND dialog) { Layouts().erase(dialog); }
