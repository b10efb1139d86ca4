/*
 * Turns palette images into classic .ico and .bmp files, and writes plain text files.
 * WriteIconFile and WriteBitmapFile both have AppendDib build the bitmap part in a Bytes buffer of
 * its own, because the file header put before it must state that part's size. Header and bitmap
 * are then joined, and Save writes the whole in one go and reports whether that worked. The 4-bit
 * form with a mask serves icons, the 8-bit form without one serves bitmaps.
 */
#include <fstream>

#include "pictures.h"

namespace {

struct Bytes {
    std::vector<std::uint8_t> data;
    void u8(unsigned v) { data.push_back(static_cast<std::uint8_t>(v)); }
    // Low byte first, as both formats want, whatever the byte order of the machine.
    void u16(unsigned v) { u8(v & 0xFF); u8(v >> 8 & 0xFF); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
};

// Rows are padded to whole 32-bit words: 433 pixels of 8 bits are 3464 bits, which round up to 109
// words, 436 bytes.
int RowBytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// The info header, colour table and bits (bottom row first) of a bitmap;
// an icon's height counts its mask too.
void AppendDib(Bytes* out, const IndexedImage& image, int bits, bool icon) {
    const int rowBytes = RowBytes(image.width, bits);
    const int maskBytes = icon ? RowBytes(image.width, 1) * image.height : 0;
    const unsigned colours = 1u << bits;
    out->u32(40);
    out->u32(image.width);
    out->u32(icon ? image.height * 2 : image.height);
    out->u16(1);
    out->u16(bits);
    out->u32(0);  // uncompressed
    out->u32(rowBytes * image.height + maskBytes);
    out->u32(icon ? 0 : 2835);  // 72 dots per inch
    out->u32(icon ? 0 : 2835);
    out->u32(icon ? 0 : colours);
    out->u32(0);
    for (unsigned i = 0; i < colours; ++i) {
        // A palette shorter than the table is filled up with black, since readers expect all 16 or
        // 256 entries.
        const std::uint32_t rgb = i < image.palette.size() ? image.palette[i] : 0;
        out->u8(rgb & 0xFF);
        out->u8(rgb >> 8 & 0xFF);
        out->u8(rgb >> 16 & 0xFF);
        out->u8(0);
    }
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            const unsigned index = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            // Two pixels share a byte, the left one in the high half. Indexes must stay below 16
            // here, or an odd pixel's would spill into its left neighbour.
            if (bits == 8) row[x] = static_cast<std::uint8_t>(index);
            else row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
        }
        out->data.insert(out->data.end(), row.begin(), row.end());
    }
    if (!icon) return;
    // The AND mask, bottom row first: a set bit lets what lies below show.
    const int maskRowBytes = RowBytes(image.width, 1);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskRowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * image.width + x;
            // The leftmost pixel is the highest bit. With an empty clear no bit is set, so the
            // whole icon is opaque.
            if (at < image.clear.size() && image.clear[at]) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8);
        }
        out->data.insert(out->data.end(), row.begin(), row.end());
    }
}

bool Save(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data.data()),
               static_cast<std::streamsize>(bytes.data.size()));
    // Closing flushes what is still buffered, so a full disk shows in the stream's state before it
    // is tested.
    file.close();
    return static_cast<bool>(file);
}

}  // namespace

bool WriteIconFile(const std::string& path, const IndexedImage& image) {
    Bytes dib;
    AppendDib(&dib, image, 4, true);
    Bytes file;
    file.u16(0);
    file.u16(1);  // an icon
    file.u16(1);  // one image
    // One byte each: a side of 256 becomes 0, which is how the format writes 256.
    file.u8(image.width);
    file.u8(image.height);
    file.u8(16);
    file.u8(0);
    file.u16(1);
    file.u16(4);
    file.u32(static_cast<std::uint32_t>(dib.data.size()));
    // The picture starts after the 6-byte header and its single 16-byte entry.
    file.u32(6 + 16);
    file.data.insert(file.data.end(), dib.data.begin(), dib.data.end());
    return Save(path, file);
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    Bytes bytes;
    bytes.data.assign(text.begin(), text.end());
    return Save(path, bytes);
}

bool WriteBitmapFile(const std::string& path, const IndexedImage& image) {
    Bytes dib;
    AppendDib(&dib, image, 8, false);
    Bytes file;
    file.u8('B');
    file.u8('M');
    file.u32(static_cast<std::uint32_t>(14 + dib.data.size()));
    file.u32(0);
    // The pixels start after the file header, info header and 256 colours of 4 bytes: 1078.
    file.u32(14 + 40 + 256 * 4);
    file.data.insert(file.data.end(), dib.data.begin(), dib.data.end());
    return Save(path, file);
}
