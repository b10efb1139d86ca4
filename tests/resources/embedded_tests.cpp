// The program's embedded resources: the drawn pictures decode at their
// sizes and look as described, and damaged picture files are refused.
#include <gtest/gtest.h>

#include <set>

#include "platform/resources.h"

namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

Pixels Decode(const char* name) {
    Pixels pixels;
    const ImageResource* image = FindImageResource(name);
    EXPECT_NE(image, nullptr) << name;
    if (image) {
        EXPECT_TRUE(DecodeImage(*image, &pixels.width, &pixels.height, &pixels.argb)) << name;
    }
    return pixels;
}

// The colour most of the pixels in a box have, ignoring black.
std::uint32_t MainColour(const Pixels& p, int x0, int y0, int x1, int y1) {
    std::map<std::uint32_t, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((p.at(x, y) & 0xFFFFFF) != 0) ++counts[p.at(x, y)];
    std::uint32_t best = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            best = colour;
            most = count;
        }
    return best;
}

constexpr std::uint32_t Blue = 0xFF0000FF, Red = 0xFFFF0000, Yellow = 0xFFFFFF00;

TEST(EmbeddedResources, IconFramesTurnTheArrowsClockwise) {
    // Upper left, upper right, below: each frame moves every colour on.
    const std::uint32_t expected[3][3] = {
        {Blue, Red, Yellow}, {Yellow, Blue, Red}, {Red, Yellow, Blue}};
    for (int frame = 0; frame < 3; ++frame) {
        const std::string name = "verdex" + std::to_string(frame);
        const Pixels icon = Decode(name.c_str());
        ASSERT_EQ(icon.width, 32) << name;
        ASSERT_EQ(icon.height, 32) << name;
        EXPECT_TRUE(FindImageResource(name)->icon);
        std::set<std::uint32_t> colours(icon.argb.begin(), icon.argb.end());
        EXPECT_LE(colours.size(), 16u) << name;
        EXPECT_EQ(icon.at(0, 0), 0u) << name << ": a clear ground";
        EXPECT_EQ(icon.at(16, 16), 0u) << name;
        EXPECT_EQ(MainColour(icon, 2, 2, 14, 14), expected[frame][0]) << name;
        EXPECT_EQ(MainColour(icon, 18, 2, 30, 14), expected[frame][1]) << name;
        EXPECT_EQ(MainColour(icon, 8, 22, 24, 31), expected[frame][2]) << name;
    }
}

TEST(EmbeddedResources, AuthorBitmapIsGreyWithACaptionBand) {
    const Pixels author = Decode("Author");
    ASSERT_EQ(author.width, 433);
    ASSERT_EQ(author.height, 237);
    std::set<std::uint32_t> greys;
    for (std::uint32_t pixel : author.argb) {
        const unsigned r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
        ASSERT_TRUE(r == g && g == b) << std::hex << pixel;
        greys.insert(pixel);
    }
    EXPECT_GT(greys.size(), 8u) << "a picture, not a few flat tones";
    // The band's left end is plain grey, with text somewhere in its middle.
    const std::uint32_t band = author.at(4, 220);
    EXPECT_EQ(author.at(10, 225), band);
    int ink = 0;
    for (int x = 0; x < author.width; ++x)
        if (author.at(x, 220) != band) ++ink;
    EXPECT_GT(ink, 20);
    // An 8-bit bitmap and 4-bit icons, as the files' headers say.
    EXPECT_EQ(FindImageResource("AUTHOR")->data.at(28), 8);
    EXPECT_EQ(FindImageResource("VERDEX1")->data.at(6 + 16 + 14), 4);
}

// A 2x2 8-bit bitmap: two greys on top, two colours below.
std::vector<std::uint8_t> SmallBitmap() {
    std::vector<std::uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 16, 0, 0, 0};
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u32(40); u32(2); u32(2);
    b.insert(b.end(), {1, 0, 8, 0});
    u32(0); u32(8); u32(0); u32(0); u32(4); u32(0);
    u32(0x000000); u32(0xFFFFFF); u32(0x0000FF); u32(0x00FF00);  // colour table, stored B G R 0
    b.insert(b.end(), {2, 3, 0, 0, 0, 1, 0, 0});                   // bottom row first, padded to 4
    return b;
}

TEST(EmbeddedResources, DecodeImageReadsBitmapsAndRefusesDamagedOnes) {
    ImageResource image;
    image.data = SmallBitmap();
    int w = 0, h = 0;
    std::vector<std::uint32_t> argb;
    ASSERT_TRUE(DecodeImage(image, &w, &h, &argb));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(argb, (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00}));

    struct Damage {
        const char* what;
        std::size_t offset;  // a byte to set, or the size to cut to
        int value;           // -1: cut the file
    };
    const Damage damages[] = {
        {"cut in the header", 20, -1},
        {"cut in the bits", 14 + 40 + 16 + 4, -1},
        {"compressed", 30, 1},
        {"16 bits a pixel", 28, 16},
        {"bits beyond the end", 10, 0xF0},
        {"index beyond the colour table", 14 + 40 + 16, 200},
        {"zero width", 18, 0},
    };
    for (const Damage& damage : damages) {
        ImageResource bad;
        bad.data = SmallBitmap();
        if (damage.value < 0) bad.data.resize(damage.offset);
        else bad.data[damage.offset] = static_cast<std::uint8_t>(damage.value);
        EXPECT_FALSE(DecodeImage(bad, &w, &h, &argb)) << damage.what;
    }
    // An icon cut short before its mask.
    ImageResource icon = *FindImageResource("VERDEX0");
    icon.data.resize(icon.data.size() - 10);
    EXPECT_FALSE(DecodeImage(icon, &w, &h, &argb));
}

}  // namespace
