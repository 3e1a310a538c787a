/*
 * Encodes 8-bit RGBA pixels as a PNG held wholly in memory, then writes it to disk in one go. Rows
 * are copied with a filter byte in front, compressed as one zlib stream, and wrapped in chunks
 * that each carry their own length and checksum. Failures return false with a reason in the
 * caller's error string, which is left untouched on success.
 */
#include "platform/sdl/png_writer.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform::sdl {
namespace {

// Appends v with its highest byte first, as PNG requires on any host: 258 becomes 0, 0, 1, 2.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void chunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
    // The length counts the data alone, without type or CRC, so an empty IEND stores 0.
    put32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    // The array's fifth char is the terminating zero, which must stay out of the file.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string& error) {
    if (width <= 0 || height <= 0 || rgba == nullptr) {
        error = "no pixels to write";
        return false;
    }
    // Each row starts with its filter type; 0 (none) keeps this simple and zlib still packs flat areas well.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw;
    // A 2 x 3 image takes (8 + 1) * 3 = 27 bytes.
    raw.reserve((row + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const std::uint8_t* p = rgba + row * static_cast<std::size_t>(y);
        raw.insert(raw.end(), p, p + row);
    }
    // Room for the worst case; compress2 then lowers packedSize to the bytes really used, which is
    // why IDAT is given packedSize and not packed.size().
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        error = "cannot compress the pixels";
        return false;
    }

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits per channel, RGBA, deflate, no filter set, no interlace
    chunk(file, "IHDR", header.data(), header.size());
    chunk(file, "IDAT", packed.data(), packedSize);
    chunk(file, "IEND", nullptr, 0);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // Closing flushes the buffer, so the test below also catches late write errors as well as a
    // failed open.
    out.close();
    if (!out) {
        error = std::string("cannot write the file: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace platform::sdl
