// The Author picture: a breaking wave above a caption band, in 256 greys.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace {

constexpr int Width = 433;
constexpr int Height = 237;
constexpr int BandTop = 201;

// 8x8 ordered dither: the picture keeps the grain of an old dithered scan.
const int Bayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};
constexpr int Levels = 16;

std::uint8_t Dither(double light, int x, int y) {
    const double v = std::clamp(light, 0.0, 1.0) * (Levels - 1);
    const double threshold = (Bayer8[y % 8][x % 8] + 0.5) / 64;
    const int level = std::min(Levels - 1, static_cast<int>(v) + (v - std::floor(v) > threshold ? 1 : 0));
    return static_cast<std::uint8_t>(level * 255 / (Levels - 1));
}

double Scene(double x, double y) {
    const double horizon = 90;
    if (y < horizon) return 0.55 + 0.3 * y / horizon;
    return 0.3 + 0.2 * (y - horizon) / (BandTop - horizon);
}

}  // namespace

IndexedImage DrawWavePicture(const std::string& caption) {
    IndexedImage image;
    image.width = Width;
    image.height = Height;
    for (int i = 0; i < 256; ++i) image.palette.push_back(static_cast<std::uint32_t>(i * 0x010101));
    image.pixels.assign(static_cast<std::size_t>(Width) * Height, 0);
    for (int y = 0; y < BandTop; ++y)
        for (int x = 0; x < Width; ++x) image.at(x, y) = Dither(Scene(x + 0.5, y + 0.5), x, y);

    // The caption band: a flat grey with a light and a dark edge, the text
    // centred in dark grey.
    for (int y = BandTop; y < Height; ++y)
        for (int x = 0; x < Width; ++x) image.at(x, y) = 192;
    for (int x = 0; x < Width; ++x) {
        image.at(x, BandTop) = 255;
        image.at(x, Height - 1) = 128;
    }
    int scale = 2;
    TextBitmap text = RenderPixelText(caption, scale);
    if (text.width > Width - 16) text = RenderPixelText(caption, scale = 1);
    const int left = (Width - text.width) / 2;
    const int top = BandTop + (Height - BandTop - 7 * scale) / 2;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x) {
            const float ink = text.coverage[static_cast<std::size_t>(y) * text.width + x];
            if (ink > 0 && top + y < Height - 1)
                image.at(left + x, top + y) = static_cast<std::uint8_t>(192 - ink * 160);
        }
    return image;
}
