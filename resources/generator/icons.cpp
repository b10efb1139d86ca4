// The animation frames: three bent arrows on a ring, chasing one another
// clockwise, on a transparent ground. Sixteen colours allow no smoothing,
// so each shape is sampled finely and a pixel belongs to it when most of
// the pixel is inside.
#include <cmath>
#include <vector>

#include "arrow_shape.h"
#include "pictures.h"

using namespace arrows;

namespace {

// The index of a pixel that no arrow covers, beyond the palette.
constexpr std::uint8_t Clear = 16;

// The palette index of every pixel of a frame drawn `size` pixels wide, the
// lit and shaded edges `edge` pixels thick, Clear where no arrow is. A
// pixel belongs to an arrow when most of its samples x samples points lie
// inside it.
std::vector<std::uint8_t> DrawFrame(int frame, int size, int edge, int samples) {
    const double unit = Size / size;
    std::vector<int> owner(static_cast<std::size_t>(size) * size, -1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int votes[3] = {0, 0, 0};
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const int arrow = PlaceAt((x + (sx + 0.5) / samples) * unit, (y + (sy + 0.5) / samples) * unit);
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
    // one facing it gets the lit colour, the rest is the arrow's colour.
    std::vector<std::uint8_t> indices(owner.size(), Clear);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int arrow = ownerAt(x, y);
            if (arrow < 0) continue;
            bool litEdge = false, shadowEdge = false;
            for (int d = 1; d <= edge; ++d) {
                litEdge = litEdge || ownerAt(x - d, y) != arrow || ownerAt(x, y - d) != arrow;
                shadowEdge = shadowEdge || ownerAt(x + d, y) != arrow || ownerAt(x, y + d) != arrow;
            }
            const ArrowColour colour = ColourAt(frame, arrow);
            indices[static_cast<std::size_t>(y) * size + x] = shadowEdge ? colour.shade : litEdge ? colour.lit : colour.fill;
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
    // The ground is black under the mask, as a classic icon's was.
    image.clear.resize(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.clear[i] = image.pixels[i] == Clear;
        if (image.clear[i]) image.pixels[i] = Black;
    }
    return image;
}

RgbaImage DrawArrowIconAt(int frame, int size) {
    RgbaImage image;
    image.width = image.height = size;
    image.pixels.resize(static_cast<std::size_t>(size) * size * 4);
    // Up to the classic size a pixel is one colour of the sixteen or clear,
    // as the icon was drawn; larger sizes are drawn four times finer and
    // averaged, so curves stay smooth and the edges keep their width in
    // pixels. A pixel's colour is that of the arrows in it, its opacity
    // how much of it they cover.
    const int fine = size <= 32 ? 1 : 4;
    const int edge = size <= 32 ? 1 : static_cast<int>(std::lround(size / Size * fine));
    const std::vector<std::uint8_t> indices = DrawFrame(frame, size * fine, edge, fine == 1 ? 4 : 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            unsigned sum[3] = {0, 0, 0}, covered = 0;
            for (int fy = 0; fy < fine; ++fy)
                for (int fx = 0; fx < fine; ++fx) {
                    const std::uint8_t index = indices[static_cast<std::size_t>(y * fine + fy) * size * fine + x * fine + fx];
                    if (index == Clear) continue;
                    const std::uint32_t rgb = Vga16[index];
                    sum[0] += rgb >> 16 & 0xFF;
                    sum[1] += rgb >> 8 & 0xFF;
                    sum[2] += rgb & 0xFF;
                    ++covered;
                }
            std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c) pixel[c] = covered ? static_cast<std::uint8_t>((sum[c] + covered / 2) / covered) : 0;
            pixel[3] = static_cast<std::uint8_t>((covered * 255 + fine * fine / 2) / (fine * fine));
        }
    }
    return image;
}
