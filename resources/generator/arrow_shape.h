// The shape of the icon's three arrows, shared by the drawn frames and the
// scalable icon: laid out on 32 units, each arrow bent round a ring.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace arrows {

// The classic sixteen-colour palette.
inline constexpr std::uint32_t Vga16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
enum : std::uint8_t {
    Black = 0, DarkRed = 1, DarkYellow = 3, DarkBlue = 4, Grey = 7, DarkGrey = 8,
    Red = 9, Yellow = 11, Blue = 12, White = 15,
};

// An arrow's colour, its shaded edge's, and its lit edge's (the fill
// itself but for yellow, which has a white one).
struct ArrowColour {
    std::uint8_t fill, shade, lit;
};
// The colour of the arrow at each place (0 upper left, 1 upper right,
// 2 below) in a frame: frame 0 has blue, red and yellow there, and each
// frame moves every colour one place on clockwise.
ArrowColour ColourAt(int frame, int place);

inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double Size = 32.0;
inline constexpr double Centre = 16.0;
inline constexpr double InnerRadius = 7.2;
inline constexpr double OuterRadius = 12.6;
inline constexpr double MidRadius = (InnerRadius + OuterRadius) / 2;
inline constexpr double HalfBody = (OuterRadius - InnerRadius) / 2;
inline constexpr double HeadHalfWidth = 5.9;  // radial half width of the head's base
// Angles of one arrow, in degrees clockwise from its centre line.
inline constexpr double TailAngle = -50;
inline constexpr double NotchDepth = 7;
inline constexpr double HeadBase = 20;
inline constexpr double TipAngle = 62;
// The places of the three arrows, in degrees clockwise from the top.
inline constexpr double Places[3] = {300, 60, 180};

// Whether a point lies in the arrow whose middle is at the top of the ring
// (x, y relative to the centre, y downwards).
bool InArrow(double x, double y);
// The place (0..2) of the arrow under a point of the picture, or -1.
int PlaceAt(double x, double y);
// The outline of the arrow at the top, relative to the centre as InArrow:
// body and head follow the ring, and the tail is notched towards the head.
std::vector<std::pair<double, double>> ArrowOutline();

}  // namespace arrows
