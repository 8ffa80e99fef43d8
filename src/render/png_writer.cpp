#include "render/png_writer.h"

#include "template/message_quote.h"

#include <fcntl.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// ISA-L's level 2 compresses figures several times faster than libdeflate's
// fastest level, to files still smaller than stb_image_write's level 8.
constexpr std::uint32_t kCompressionLevel = 2;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
    putU32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putU32(out, crc32_gzip_refl(0, out.data() + start, size + 4));
}

// Branch-free, so that the loops below vectorise: pa = |b - c|, pb = |a - c|, pc = |a + b - 2c|.
int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

template <int Type>
int predict(int left, int up, int upLeft) {
    if constexpr (Type == 1) return left;
    if constexpr (Type == 2) return up;
    if constexpr (Type == 3) return (left + up) >> 1;
    if constexpr (Type == 4) return paeth(left, up, upLeft);
    return 0;
}

int magnitude(int difference) { return std::abs(static_cast<int>(static_cast<std::int8_t>(difference))); }

// The first pixel has no left neighbours: its bytes read left and upper-left as 0.
template <typename Visit>
void forEachByte(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, Visit visit) {
    for (std::size_t i = 0; i < 4; ++i) visit(i, row[i], 0, above[i], 0);
    for (std::size_t i = 4; i < length; ++i) visit(i, row[i], row[i - 4], above[i], above[i - 4]);
}

// The outputs of Sub, Up and Paeth summed in magnitude as signed bytes, in one
// pass over the row; `above` is a row of zeros for the first row. None and
// Average rarely win on figures and are not tried: any filter stores the same pixels.
std::array<std::uint64_t, 5> filterCosts(const std::uint8_t* row, const std::uint8_t* above, std::size_t length) {
    // 32-bit sums vectorise twice as wide; on rows beyond 2^24 bytes they may wrap,
    // which only changes the filter picked, never the pixels stored.
    std::uint32_t sub = 0, up = 0, paethCost = 0;
    forEachByte(row, above, length, [&](std::size_t, int x, int left, int b, int upLeft) {
        sub += static_cast<std::uint32_t>(magnitude(x - left));
        up += static_cast<std::uint32_t>(magnitude(x - b));
        paethCost += static_cast<std::uint32_t>(magnitude(x - paeth(left, b, upLeft)));
    });
    return {UINT64_MAX, sub, up, UINT64_MAX, paethCost};
}

template <int Type>
void writeFiltered(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::uint8_t* out) {
    forEachByte(row, above, length, [&](std::size_t i, int x, int left, int b, int upLeft) {
        out[i] = static_cast<std::uint8_t>(x - predict<Type>(left, b, upLeft));
    });
}

// Filtering is integer work, so wider vectors change only its speed.
#if defined(__x86_64__)
#define KESTRIN_WIDE_VECTORS gnu::flatten, gnu::target_clones("avx2", "default")
#else
#define KESTRIN_WIDE_VECTORS gnu::flatten
#endif

// The filter byte, then the row filtered. Each row takes the filter whose output
// bytes, read as signed, sum smallest in magnitude (the first of equals): the
// usual heuristic, and stb_image_write's. `above` is a row of zeros for the first row.
[[KESTRIN_WIDE_VECTORS]] void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t length,
                                        std::uint8_t* out) {
    if (std::memcmp(row, above, length) == 0) {
        // A repeated row (margins, plain backgrounds): Up gives zeros, which no filter beats.
        out[0] = 2;
        std::memset(out + 1, 0, length);
        return;
    }
    const auto costs = filterCosts(row, above, length);
    const auto type = std::min_element(costs.begin(), costs.end()) - costs.begin();
    out[0] = static_cast<std::uint8_t>(type);
    switch (type) {
        case 1: writeFiltered<1>(row, above, length, out + 1); break;
        case 2: writeFiltered<2>(row, above, length, out + 1); break;
        case 3: writeFiltered<3>(row, above, length, out + 1); break;
        case 4: writeFiltered<4>(row, above, length, out + 1); break;
        default: writeFiltered<0>(row, above, length, out + 1); break;
    }
}

struct Bytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};

// Room for more of the stream, keeping what is written: noise comes out a little
// larger than it went in, ordinary figures far smaller.
void growOutput(Bytes& out, std::size_t& capacity, isal_zstream& stream) {
    const auto used = static_cast<std::size_t>(stream.next_out - out.data.get());
    capacity = capacity * 2;
    auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::memcpy(larger.get(), out.data.get(), used);
    out.data = std::move(larger);
    stream.next_out = out.data.get() + used;
    stream.avail_out = static_cast<std::uint32_t>(std::min<std::size_t>(capacity - used, UINT32_MAX));
}

// One zlib stream, fed a band of filtered rows at a time, so that the filtered
// image never exists whole and each band is compressed while still in cache.
Bytes compressRows(const RgbaImage& canvas, CancelCheck& cancel) {
    const std::size_t length = std::size_t{canvas.width} * 4;
    std::size_t capacity = (length + 1) * canvas.height / 8 + (std::size_t{1} << 20);
    Bytes out{std::make_unique_for_overwrite<std::uint8_t[]>(capacity), 0};
    const auto levelBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(ISAL_DEF_LVL2_DEFAULT);
    isal_zstream stream{};
    isal_deflate_init(&stream);
    stream.level = kCompressionLevel;
    stream.level_buf = levelBuffer.get();
    stream.level_buf_size = ISAL_DEF_LVL2_DEFAULT;
    stream.gzip_flag = IGZIP_ZLIB;
    stream.flush = NO_FLUSH;
    stream.next_out = out.data.get();
    stream.avail_out = static_cast<std::uint32_t>(capacity);

    constexpr std::size_t kBandBytes = std::size_t{1} << 18;
    const std::size_t bandRows = std::max<std::size_t>(1, kBandBytes / (length + 1));
    const auto band = std::make_unique_for_overwrite<std::uint8_t[]>(bandRows * (length + 1));
    const std::vector<std::uint8_t> zeros(length);
    for (std::size_t first = 0; first < canvas.height; first += bandRows) {
        const std::size_t rows = std::min<std::size_t>(bandRows, canvas.height - first);
        cancel.count(rows * (length + 1));
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t y = first + r;
            const std::uint8_t* row = canvas.pixels.data() + y * length;
            filterRow(row, y > 0 ? row - length : zeros.data(), length, band.get() + r * (length + 1));
        }
        const bool last = first + rows == canvas.height;
        stream.next_in = band.get();
        stream.avail_in = static_cast<std::uint32_t>(rows * (length + 1));
        stream.end_of_stream = last ? 1 : 0;
        // A call stops early only when the output is full.
        while (true) {
            const std::uint8_t* const written = stream.next_out;
            const std::uint32_t unread = stream.avail_in;
            if (isal_deflate(&stream) != COMP_OK) throw std::bad_alloc();
            if (stream.avail_in == 0 && (!last || stream.internal_state.state == ZSTATE_END)) break;
            if (stream.avail_out == 0) {
                growOutput(out, capacity, stream);
            } else if (stream.next_out == written && stream.avail_in == unread) {
                throw std::bad_alloc();  // no progress with room left: never expected
            }
        }
    }
    out.size = static_cast<std::size_t>(stream.next_out - out.data.get());
    return out;
}

void removeIfRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular) {
        std::filesystem::remove(path, error);
    }
}

// A write to a pipe waits for its reader, and a signal ends the wait early,
// with part of the bytes taken or none: the check then decides whether to go
// on, so that a reader that stops reading cannot hold the call for ever.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes, CancelCheck& cancel) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ::ssize_t count = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (count > 0) {
            at += static_cast<std::size_t>(count);
        } else if (count == 0 || errno != EINTR) {
            return false;
        }
        if (at < bytes.size()) cancel.checkNow();
    }
    return true;
}

[[noreturn]] void failToWritePng(const std::filesystem::path& path) {
    throw std::runtime_error("CpuRenderer::writePng: failed to write " + ::quoted(path.string()));
}

}  // namespace

bool fitsPngEncoder(std::uint32_t width, std::uint32_t height) {
    return (std::uint64_t{width} * 4 + 1) * height <= 2147483647u;
}

void checkFitsPngEncoder(std::uint32_t width, std::uint32_t height, const std::filesystem::path& path) {
    if (fitsPngEncoder(width, height)) return;
    throw std::runtime_error("CpuRenderer::writePng: canvas " + std::to_string(width) + "x" + std::to_string(height) +
                             " is too large to write " + ::quoted(path.string()));
}

std::vector<std::uint8_t> encodePng(const RgbaImage& canvas, CancelCheck cancel) {
    const Bytes compressed = compressRows(canvas, cancel);
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.reserve(png.size() + compressed.size + 64);
    std::vector<std::uint8_t> header;
    putU32(header, canvas.width);
    putU32(header, canvas.height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(png, "IHDR", header.data(), header.size());
    // A chunk holds at most 2^31 - 1 bytes, which a stream of nearly that size can pass.
    constexpr std::size_t kMaxChunk = std::size_t{1} << 30;
    for (std::size_t at = 0; at < compressed.size; at += kMaxChunk) {
        putChunk(png, "IDAT", compressed.data.get() + at, std::min(kMaxChunk, compressed.size - at));
    }
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

void writePngFile(const RgbaImage& canvas, const std::filesystem::path& path, CancelCheck cancel) {
    if (path.native().find('\0') != std::string::npos) failToWritePng(path);
    checkFitsPngEncoder(canvas.width, canvas.height, path);
    std::vector<std::uint8_t> png;
    try {
        png = encodePng(canvas, cancel);
    } catch (const std::bad_alloc&) {
        failToWritePng(path);
    }
    // Opened without blocking, so that a FIFO with no reader fails at once instead
    // of waiting for one for ever; the writes then block again, for a reader that
    // takes its time.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) failToWritePng(path);
    const int flags = ::fcntl(fd, F_GETFL);
    bool written = false;
    try {
        written = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAll(fd, png, cancel);
    } catch (...) {
        ::close(fd);
        removeIfRegularFile(path);
        throw;
    }
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        removeIfRegularFile(path);
        failToWritePng(path);
    }
}
