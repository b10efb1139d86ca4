// Pixels from the picture files of the resources: uncompressed device-
// independent bitmaps, alone (.bmp) or inside an icon file (.ico) with the
// icon's AND mask. Every offset is checked against the file's size.
#include <cstddef>

#include "platform/resources.h"

namespace {

struct Reader {
    const std::vector<std::uint8_t>& data;
    bool Has(std::size_t offset, std::size_t size) const {
        return offset <= data.size() && size <= data.size() - offset;
    }
    std::uint32_t U16(std::size_t at) const { return data[at] | data[at + 1] << 8; }
    std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
};

constexpr std::uint32_t BI_RGB = 0;
constexpr std::size_t InfoHeaderSize = 40;

std::size_t RowBytes(long width, int bits) {
    return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

// Decodes the info header at info, its colour table and bits at pixels;
// an icon's header counts the mask's rows into its height.
bool DecodeDib(const Reader& in, std::size_t info, std::size_t pixels, bool icon, int* width,
               int* height, std::vector<std::uint32_t>* argb) {
    if (!in.Has(info, InfoHeaderSize) || in.U32(info) < InfoHeaderSize) return false;
    const long w = static_cast<std::int32_t>(in.U32(info + 4));
    long h = static_cast<std::int32_t>(in.U32(info + 8));
    const int bits = static_cast<int>(in.U16(info + 14));
    if (in.U16(info + 12) != 1 || in.U32(info + 16) != BI_RGB) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
    bool topDown = false;
    if (h < 0) {
        if (icon) return false;
        topDown = true;
        h = -h;
    }
    if (icon) {
        if (h % 2) return false;
        h /= 2;
    }
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;

    const std::size_t table = info + in.U32(info);
    std::size_t colours = bits <= 8 ? in.U32(info + 32) : 0;
    if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
    if (!in.Has(table, colours * 4)) return false;
    if (pixels == 0) pixels = table + colours * 4;  // an icon's bits follow its table

    const std::size_t rowBytes = RowBytes(w, bits);
    const std::size_t maskRowBytes = RowBytes(w, 1);
    const std::size_t mask = pixels + rowBytes * h;
    if (!in.Has(pixels, rowBytes * h)) return false;
    if (icon && !in.Has(mask, maskRowBytes * h)) return false;

    argb->assign(static_cast<std::size_t>(w * h), 0);
    for (long y = 0; y < h; ++y) {
        const long fileRow = topDown ? y : h - 1 - y;
        const std::size_t row = pixels + rowBytes * fileRow;
        for (long x = 0; x < w; ++x) {
            std::uint32_t rgb;
            if (bits == 24) {
                const std::size_t at = row + x * 3;
                rgb = in.data[at] | in.data[at + 1] << 8 | in.data[at + 2] << 16;
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                const unsigned byte = in.data[row + bit / 8];
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= colours) return false;
                rgb = in.U32(table + index * 4) & 0xFFFFFF;  // stored blue, green, red, 0
            }
            bool transparent = false;
            if (icon) {
                const unsigned byte = in.data[mask + maskRowBytes * fileRow + x / 8];
                transparent = (byte >> (7 - x % 8)) & 1;
            }
            (*argb)[static_cast<std::size_t>(y * w + x)] = transparent ? 0 : 0xFF000000u | rgb;
        }
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

}  // namespace

bool DecodeImage(const ImageResource& image, int* width, int* height,
                 std::vector<std::uint32_t>* argb) {
    const Reader in{image.data};
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    bool ok = false;
    if (in.Has(0, 14) && in.data[0] == 'B' && in.data[1] == 'M') {
        // File header: "BM", size, two reserved words, offset of the bits.
        const std::size_t bits = in.U32(10);
        ok = bits > 14 && DecodeDib(in, 14, bits, false, &w, &h, &pixels);
    } else if (in.Has(0, 6 + 16) && in.U16(0) == 0 && in.U16(2) == 1 && in.U16(4) >= 1) {
        // Icon directory: the first entry's image, a headed bitmap and its mask.
        const std::size_t size = in.U32(6 + 8);
        const std::size_t offset = in.U32(6 + 12);
        ok = in.Has(offset, size) && DecodeDib(in, offset, 0, true, &w, &h, &pixels);
    }
    if (!ok) return false;
    *width = w;
    *height = h;
    *argb = std::move(pixels);
    return true;
}
