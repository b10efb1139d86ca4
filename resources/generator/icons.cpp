// The animation frames: three bent arrows on a ring, chasing one another
// clockwise. Sixteen colours allow no smoothing, so each shape is sampled
// finely and a pixel belongs to it when most of the pixel is inside.
#include <cmath>
#include <vector>

#include "pictures.h"

namespace {

// The classic sixteen-colour palette.
const std::uint32_t Vga16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
enum : std::uint8_t {
    Black = 0, DarkRed = 1, DarkYellow = 3, DarkBlue = 4, Grey = 7, DarkGrey = 8,
    Red = 9, Yellow = 11, Blue = 12, White = 15,
};

struct ArrowColour {
    std::uint8_t fill, shade;
};
const ArrowColour BlueArrow{Blue, DarkBlue}, RedArrow{Red, DarkRed}, YellowArrow{Yellow, DarkYellow};

constexpr double Pi = 3.14159265358979323846;
constexpr double Centre = 16.0;
constexpr double InnerRadius = 7.2;
constexpr double OuterRadius = 12.6;
constexpr double MidRadius = (InnerRadius + OuterRadius) / 2;
constexpr double HeadHalfWidth = 5.9;  // radial half width of the head's base
// Angles of one arrow, in degrees clockwise from its centre line.
constexpr double TailAngle = -50;
constexpr double NotchDepth = 7;
constexpr double HeadBase = 20;
constexpr double TipAngle = 62;

// Whether a point lies in the arrow whose middle is at the top of the ring
// (x, y relative to the centre, y downwards). Body and head both follow the
// ring, so the arrows look bent round it.
bool InArrow(double x, double y) {
    const double radius = std::sqrt(x * x + y * y);
    const double angle = std::atan2(x, -y) * 180 / Pi;  // clockwise from the top
    const double offset = std::fabs(radius - MidRadius);
    if (angle >= HeadBase && angle <= TipAngle)
        return offset <= HeadHalfWidth * (TipAngle - angle) / (TipAngle - HeadBase);
    const double halfBody = (OuterRadius - InnerRadius) / 2;
    // A swallow tail: the tail's end is notched towards the head.
    const double tail = TailAngle + NotchDepth * (1 - offset / halfBody);
    return offset <= halfBody && angle >= tail && angle <= HeadBase;
}

// The arrow (0..2) under a point, or -1.
int ArrowAt(double x, double y) {
    const double dx = x - Centre, dy = y - Centre;
    // The three places, in degrees clockwise from the top: upper left,
    // upper right, below.
    const double places[3] = {300, 60, 180};
    for (int place = 0; place < 3; ++place) {
        const double turn = -places[place] * Pi / 180;  // turn the place to the top
        const double lx = dx * std::cos(turn) - dy * std::sin(turn);
        const double ly = dx * std::sin(turn) + dy * std::cos(turn);
        if (InArrow(lx, ly)) return place;
    }
    return -1;
}

// The palette index of every pixel of a frame drawn `size` pixels wide, the
// lit and shaded edges `edge` pixels thick. A pixel belongs to an arrow when
// most of its samples x samples points lie inside it.
std::vector<std::uint8_t> DrawFrame(int frame, int size, int edge, int samples) {
    // Frame 0 has blue at the upper left, red at the upper right and yellow
    // below; each frame moves every colour one place on clockwise.
    const ArrowColour order[3] = {BlueArrow, RedArrow, YellowArrow};
    ArrowColour atPlace[3];
    for (int colour = 0; colour < 3; ++colour) atPlace[(colour + frame) % 3] = order[colour];

    const double unit = 32.0 / size;  // the shapes are laid out on 32 units
    std::vector<int> owner(static_cast<std::size_t>(size) * size, -1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int votes[3] = {0, 0, 0};
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const int arrow = ArrowAt((x + (sx + 0.5) / samples) * unit, (y + (sy + 0.5) / samples) * unit);
                    if (arrow >= 0) ++votes[arrow];
                }
            for (int arrow = 0; arrow < 3; ++arrow)
                if (votes[arrow] * 2 >= samples * samples) owner[static_cast<std::size_t>(y) * size + x] = arrow;
        }
    }
    auto ownerAt = [&](int x, int y) {
        return x < 0 || y < 0 || x >= size || y >= size ? -1 : owner[static_cast<std::size_t>(y) * size + x];
    };
    // Lit from the upper left: an edge facing away from the light is shaded,
    // one facing it gets a highlight, the rest is the arrow's colour.
    std::vector<std::uint8_t> indices(owner.size(), Black);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int arrow = ownerAt(x, y);
            if (arrow < 0) continue;
            bool litEdge = false, shadowEdge = false;
            for (int d = 1; d <= edge; ++d) {
                litEdge = litEdge || ownerAt(x - d, y) != arrow || ownerAt(x, y - d) != arrow;
                shadowEdge = shadowEdge || ownerAt(x + d, y) != arrow || ownerAt(x, y + d) != arrow;
            }
            const ArrowColour colour = atPlace[arrow];
            std::uint8_t index = colour.fill;
            if (shadowEdge) index = colour.shade;
            else if (litEdge && colour.fill == Yellow) index = White;
            indices[static_cast<std::size_t>(y) * size + x] = index;
        }
    }
    return indices;
}

}  // namespace

IndexedImage DrawArrowIcon(int frame) {
    IndexedImage image;
    image.width = image.height = 32;
    image.palette.assign(Vga16, Vga16 + 16);
    image.pixels = DrawFrame(frame, 32, 1, 4);
    return image;
}

RgbImage DrawArrowIconAt(int frame, int size) {
    RgbImage image;
    image.width = image.height = size;
    image.pixels.resize(static_cast<std::size_t>(size) * size * 3);
    // Up to the classic size a pixel is one colour of the sixteen, as the
    // icon was drawn; larger sizes are drawn four times finer and averaged,
    // so curves stay smooth and the edges keep their width in pixels.
    const int fine = size <= 32 ? 1 : 4;
    const int edge = size <= 32 ? 1 : static_cast<int>(std::lround(size / 32.0 * fine));
    const std::vector<std::uint8_t> indices = DrawFrame(frame, size * fine, edge, fine == 1 ? 4 : 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int fy = 0; fy < fine; ++fy)
                for (int fx = 0; fx < fine; ++fx) {
                    const std::uint32_t rgb =
                        Vga16[indices[static_cast<std::size_t>(y * fine + fy) * size * fine + x * fine + fx]];
                    sum[0] += rgb >> 16 & 0xFF;
                    sum[1] += rgb >> 8 & 0xFF;
                    sum[2] += rgb & 0xFF;
                }
            for (int c = 0; c < 3; ++c)
                image.pixels[(static_cast<std::size_t>(y) * size + x) * 3 + c] =
                    static_cast<std::uint8_t>((sum[c] + fine * fine / 2) / (fine * fine));
        }
    }
    return image;
}
