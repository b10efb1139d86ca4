// PNG files for the icon themes: 8-bit true colour with alpha, one IDAT.
#include <zlib.h>

#include <fstream>

#include "pictures.h"

namespace {

// Highest byte first, the order PNG uses for its numbers.
void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>* out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so its start is marked only
    // after the length is written.
    const std::size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    Put32(out, static_cast<std::uint32_t>(crc32(0, out->data() + start, static_cast<uInt>(out->size() - start))));
}

}  // namespace

// Builds the whole file in memory and opens the path only once compression has succeeded, so a
// failure there leaves an existing file untouched. The image's pixels must hold width * height * 4
// bytes.
bool WritePngFile(const std::string& path, const RgbaImage& image) {
    std::vector<std::uint8_t> header;
    Put32(&header, static_cast<std::uint32_t>(image.width));
    Put32(&header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, no interlace

    // Each row is preceded by its filter type, 0 (none).
    std::vector<std::uint8_t> rows;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        rows.push_back(0);
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    // compressBound gives the worst case, so the buffer is large enough even for rows that do not
    // shrink. compress2 then replaces packedSize with the size used, and without the resize below
    // the chunk would carry leftover bytes.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(&file, "IHDR", header);
    Chunk(&file, "IDAT", packed);
    Chunk(&file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // Closed before the test so that a failed flush counts as a failure too.
    out.close();
    return static_cast<bool>(out);
}
