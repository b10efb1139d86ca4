// The picture generator: draws the program's icons and its Author bitmap
// and writes them as classic icon and bitmap files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A palette image: one index per pixel, top row first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    // An icon's mask: 1 for each pixel that shows what lies below (empty:
    // none does).
    std::vector<std::uint8_t> clear;
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A true-colour image with opacity: red, green, blue and alpha bytes per
// pixel (not premultiplied), top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// A 32x32 icon of 16 colours on a clear ground: frame 0, 1 or 2 of the
// three chasing arrows.
IndexedImage DrawArrowIcon(int frame);
// The same frame drawn afresh at another size, for the desktop's icon themes.
RgbaImage DrawArrowIconAt(int frame, int size);
// The same frame as a scalable picture (SVG), for the themes' scalable size.
std::string DrawArrowIconSvg(int frame);
// The 433x237 grey picture of a breaking wave above a caption band.
IndexedImage DrawWavePicture(const std::string& caption);

// A small pixel font: the glyph rows of text at scale 1, as coverage 0..1.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;
};
TextBitmap RenderPixelText(const std::string& text, int scale);

bool WriteIconFile(const std::string& path, const IndexedImage& image);   // 4-bit
bool WriteBitmapFile(const std::string& path, const IndexedImage& image); // 8-bit
bool WritePngFile(const std::string& path, const RgbaImage& image);
bool WriteTextFile(const std::string& path, const std::string& text);
