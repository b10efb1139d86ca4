// The picture decoder: any bytes decode to a picture of the size they claim
// or are refused, never read beyond the file; and bitmaps and icons made from
// the input (every depth, top-down or not, palettes short or full) decode to
// exactly the pixels they were made of.
#include <fuzzer/FuzzedDataProvider.h>

#include "platform/resources.h"
#include "support/fuzz_world.h"

namespace {

void Put16(std::vector<std::uint8_t>* out, unsigned v) {
    out->push_back(static_cast<std::uint8_t>(v));
    out->push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

struct Made {
    std::vector<std::uint8_t> bytes;
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};

// A device-independent bitmap: its header, palette, rows from the bottom
// (or the top), each padded to four bytes, and an icon's mask after them.
Made MakePicture(FuzzedDataProvider& in) {
    static const int depths[] = {1, 4, 8, 24};
    const bool icon = in.ConsumeBool();
    const int bits = in.PickValueInArray(depths);
    const bool topDown = !icon && in.ConsumeBool();
    Made m;
    m.width = in.ConsumeIntegralInRange(1, 40);
    m.height = in.ConsumeIntegralInRange(1, 40);
    const unsigned full = bits <= 8 ? 1u << bits : 0;
    // A palette may be shorter than the depth allows; 0 in the header means full.
    const unsigned used = full ? in.ConsumeIntegralInRange(0u, full) : 0;
    const unsigned colours = full ? (used ? used : full) : 0;
    std::vector<std::uint32_t> palette;
    for (unsigned i = 0; i < colours; ++i) palette.push_back(in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF);

    std::vector<std::uint8_t> dib;
    Put32(&dib, 40);
    Put32(&dib, static_cast<std::uint32_t>(m.width));
    Put32(&dib, static_cast<std::uint32_t>(topDown ? -m.height : (icon ? 2 * m.height : m.height)));
    Put16(&dib, 1);
    Put16(&dib, static_cast<unsigned>(bits));
    Put32(&dib, 0);  // uncompressed
    for (int i = 0; i < 3; ++i) Put32(&dib, 0);
    Put32(&dib, used);
    Put32(&dib, 0);
    for (std::uint32_t c : palette) Put32(&dib, c);

    const std::size_t rowBytes = static_cast<std::size_t>((m.width * bits + 31) / 32 * 4);
    const std::size_t maskRowBytes = static_cast<std::size_t>((m.width + 31) / 32 * 4);
    std::vector<std::vector<std::uint8_t>> rows(m.height, std::vector<std::uint8_t>(rowBytes));
    std::vector<std::vector<std::uint8_t>> masks(m.height, std::vector<std::uint8_t>(maskRowBytes));
    m.argb.assign(static_cast<std::size_t>(m.width * m.height), 0);
    for (int y = 0; y < m.height; ++y) {  // y from the top
        for (int x = 0; x < m.width; ++x) {
            std::uint32_t rgb;
            if (bits == 24) {
                rgb = in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF;
                rows[y][3 * x] = rgb & 0xFF;
                rows[y][3 * x + 1] = (rgb >> 8) & 0xFF;
                rows[y][3 * x + 2] = (rgb >> 16) & 0xFF;
            } else {
                const unsigned index = in.ConsumeIntegralInRange(0u, colours - 1);
                rgb = palette[index];
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                rows[y][bit / 8] |= static_cast<std::uint8_t>(index << (8 - bits - bit % 8));
            }
            const bool transparent = icon && in.ConsumeBool();
            if (transparent) masks[y][x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            m.argb[static_cast<std::size_t>(y * m.width + x)] = transparent ? 0 : 0xFF000000u | rgb;
        }
    }
    for (int i = 0; i < m.height; ++i) {
        const int y = topDown ? i : m.height - 1 - i;
        dib.insert(dib.end(), rows[y].begin(), rows[y].end());
    }
    if (icon)
        for (int i = m.height - 1; i >= 0; --i) dib.insert(dib.end(), masks[i].begin(), masks[i].end());

    if (icon) {
        Put16(&m.bytes, 0);
        Put16(&m.bytes, 1);
        Put16(&m.bytes, 1);
        m.bytes.push_back(static_cast<std::uint8_t>(m.width));
        m.bytes.push_back(static_cast<std::uint8_t>(m.height));
        m.bytes.push_back(static_cast<std::uint8_t>(colours));
        m.bytes.push_back(0);
        Put16(&m.bytes, 1);
        Put16(&m.bytes, static_cast<unsigned>(bits));
        Put32(&m.bytes, static_cast<std::uint32_t>(dib.size()));
        Put32(&m.bytes, 22);
    } else {
        m.bytes = {'B', 'M'};
        Put32(&m.bytes, static_cast<std::uint32_t>(14 + dib.size()));
        Put32(&m.bytes, 0);
        Put32(&m.bytes, static_cast<std::uint32_t>(14 + 40 + 4 * colours));
    }
    m.bytes.insert(m.bytes.end(), dib.begin(), dib.end());
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Any bytes, in a buffer of exactly their size.
    ImageResource raw;
    raw.data = std::vector<std::uint8_t>(data, data + size);
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    if (DecodeImage(raw, &width, &height, &argb))
        Require(width > 0 && height > 0 && argb.size() == static_cast<std::size_t>(width) * height,
                "a picture of " + std::to_string(width) + " by " + std::to_string(height) + " has " +
                    std::to_string(argb.size()) + " pixels");

    FuzzedDataProvider in(data, size);
    const Made made = MakePicture(in);
    ImageResource picture;
    picture.data = made.bytes;
    Require(DecodeImage(picture, &width, &height, &argb), "a well-made picture was refused");
    Require(width == made.width && height == made.height,
            "a picture of " + std::to_string(made.width) + " by " + std::to_string(made.height) +
                " decoded as " + std::to_string(width) + " by " + std::to_string(height));
    Require(argb == made.argb, "a picture decoded to other pixels");
    // Cut anywhere, it is refused rather than read beyond its end (a new
    // buffer of exactly the cut size, so that a read past it is caught).
    const std::size_t kept = picture.data.size() - 1 - (size % picture.data.size()) / 2;
    ImageResource cut;
    cut.data = std::vector<std::uint8_t>(made.bytes.begin(), made.bytes.begin() + static_cast<long>(kept));
    Require(!DecodeImage(cut, &width, &height, &argb), "a cut picture was taken");
    return 0;
}
