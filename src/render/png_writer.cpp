#include "render/png_writer.h"

#include "template/message_quote.h"

#include <libdeflate.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// Level 6 of libdeflate compresses these images smaller than stb's level 8 in a
// fraction of the time.
constexpr int kCompressionLevel = 6;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
    putU32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putU32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    if (pb <= pc) return static_cast<std::uint8_t>(b);
    return static_cast<std::uint8_t>(c);
}

// One row with filter type `type` into out (without the type byte).
void filterRow(int type, const std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::uint8_t* out) {
    for (std::size_t i = 0; i < length; ++i) {
        const int left = i >= 4 ? row[i - 4] : 0;
        const int up = above ? above[i] : 0;
        const int upLeft = above && i >= 4 ? above[i - 4] : 0;
        int predicted = 0;
        switch (type) {
            case 1: predicted = left; break;
            case 2: predicted = up; break;
            case 3: predicted = (left + up) >> 1; break;
            case 4: predicted = paeth(left, up, upLeft); break;
            default: break;
        }
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

// Each row takes the filter whose output bytes, read as signed, sum smallest in
// magnitude: the usual heuristic, and the one stb_image_write uses.
std::vector<std::uint8_t> filterRows(const RgbaImage& canvas) {
    const std::size_t length = std::size_t{canvas.width} * 4;
    std::vector<std::uint8_t> filtered((length + 1) * canvas.height);
    std::vector<std::uint8_t> candidate(length);
    for (std::size_t y = 0; y < canvas.height; ++y) {
        const std::uint8_t* row = canvas.pixels.data() + y * length;
        const std::uint8_t* above = y > 0 ? row - length : nullptr;
        std::uint8_t* out = filtered.data() + y * (length + 1);
        std::uint64_t best = UINT64_MAX;
        for (int type = 0; type < 5; ++type) {
            filterRow(type, row, above, length, candidate.data());
            std::uint64_t cost = 0;
            for (std::uint8_t byte : candidate) cost += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(byte)));
            if (cost < best) {
                best = cost;
                out[0] = static_cast<std::uint8_t>(type);
                std::copy(candidate.begin(), candidate.end(), out + 1);
            }
        }
    }
    return filtered;
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& data) {
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(kCompressionLevel));
    if (!compressor) throw std::bad_alloc();
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor.get(), data.size()));
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
    if (size == 0) throw std::bad_alloc();  // the bound is always enough
    out.resize(size);
    return out;
}

void removeIfRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular) {
        std::filesystem::remove(path, error);
    }
}

}  // namespace

void failToWritePng(const std::filesystem::path& path) {
    throw std::runtime_error("CpuRenderer::writePng: failed to write " + ::quoted(path.string()));
}

bool fitsPngEncoder(std::uint32_t width, std::uint32_t height) {
    return (std::uint64_t{width} * 4 + 1) * height <= 2147483647u;
}

std::vector<std::uint8_t> encodePng(const RgbaImage& canvas) {
    const std::vector<std::uint8_t> compressed = zlibCompress(filterRows(canvas));
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.reserve(png.size() + compressed.size() + 64);
    std::vector<std::uint8_t> header;
    putU32(header, canvas.width);
    putU32(header, canvas.height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "IDAT", compressed.data(), compressed.size());
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

void writePngFile(const RgbaImage& canvas, const std::filesystem::path& path) {
    if (path.native().find('\0') != std::string::npos) failToWritePng(path);
    if (!fitsPngEncoder(canvas.width, canvas.height)) failToWritePng(path);
    std::vector<std::uint8_t> png;
    try {
        png = encodePng(canvas);
    } catch (const std::bad_alloc&) {
        failToWritePng(path);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) failToWritePng(path);
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        removeIfRegularFile(path);
        failToWritePng(path);
    }
}
