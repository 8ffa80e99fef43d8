#include "render/png_writer.h"

#include "base/message_quote.h"
#include "render/png_filter.h"
#include "render/render_error.h"

#include <fcntl.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>

namespace {

// ISA-L's level 2 compresses figures several times faster than libdeflate's
// fastest level, to files still smaller than stb_image_write's level 8.
constexpr std::uint32_t kCompressionLevel = 2;

void putU32At(std::uint8_t* at, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) *at++ = static_cast<std::uint8_t>(value >> shift);
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.resize(out.size() + 4);
    putU32At(out.data() + out.size() - 4, value);
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
    putU32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putU32(out, crc32_gzip_refl(0, out.data() + start, size + 4));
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

// The zlib stream's Adler-32, kept row by row rather than by the compressor: a
// repeated row is its filter byte and zeros, whose sums need no pass over them.
class Adler32 {
public:
    void add(const std::uint8_t* bytes, std::size_t size) { value_ = isal_adler32(value_, bytes, size); }

    // count zero bytes leave the first sum as it is and add it count times to the second.
    void addZeros(std::size_t count) {
        constexpr std::uint64_t kModulus = 65521;
        const std::uint64_t first = value_ & 0xffff, second = value_ >> 16;
        value_ = static_cast<std::uint32_t>((second + count * first) % kModulus << 16 | first);  // rows stay below 2^31 bytes
    }

    std::uint32_t value() const { return value_; }

private:
    std::uint32_t value_ = 1;
};

// ISA-L refusing a stream it was set up for, or stalling with room left: a fault
// of the encoder, not of memory or of the file, and never expected.
[[noreturn]] void failToEncodePng() { throwWritePngFailure("PNG encoding failed"); }

// One zlib stream, fed a band of filtered rows at a time, so that the filtered
// image never exists whole and each band is compressed while still in cache.
// The compressor writes raw deflate between the zlib header and checksum put here.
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
    stream.gzip_flag = IGZIP_DEFLATE;
    stream.flush = NO_FLUSH;
    out.data[0] = 0x78;  // deflate with a 32 KiB window
    out.data[1] = 0x01;  // the fastest level's flag, and the check bits that make the pair a multiple of 31
    stream.next_out = out.data.get() + 2;
    stream.avail_out = static_cast<std::uint32_t>(capacity - 2);
    Adler32 checksum;

    constexpr std::size_t kBandBytes = std::size_t{1} << 18;
    const std::size_t bandRows = std::max<std::size_t>(1, kBandBytes / (length + 1));
    const auto band = std::make_unique_for_overwrite<std::uint8_t[]>(bandRows * (length + 1));
    const auto scratch = std::make_unique_for_overwrite<std::uint8_t[]>(2 * length);
    const std::vector<std::uint8_t> zeros(length);
    for (std::size_t first = 0; first < canvas.height; first += bandRows) {
        const std::size_t rows = std::min<std::size_t>(bandRows, canvas.height - first);
        cancel.count(rows * (length + 1));
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t y = first + r;
            const std::uint8_t* row = canvas.pixels.data() + y * length;
            std::uint8_t* filtered = band.get() + r * (length + 1);
            if (filterRow(row, y > 0 ? row - length : zeros.data(), length, filtered, scratch.get())) {
                checksum.add(filtered, 1);
                checksum.addZeros(length);
            } else {
                checksum.add(filtered, length + 1);
            }
        }
        const bool last = first + rows == canvas.height;
        stream.next_in = band.get();
        stream.avail_in = static_cast<std::uint32_t>(rows * (length + 1));
        stream.end_of_stream = last ? 1 : 0;
        // A call stops early only when the output is full.
        while (true) {
            const std::uint8_t* const written = stream.next_out;
            const std::uint32_t unread = stream.avail_in;
            if (isal_deflate(&stream) != COMP_OK) failToEncodePng();
            if (stream.avail_in == 0 && (!last || stream.internal_state.state == ZSTATE_END)) break;
            if (stream.avail_out == 0) {
                growOutput(out, capacity, stream);
            } else if (stream.next_out == written && stream.avail_in == unread) {
                failToEncodePng();  // no progress with room left
            }
        }
    }
    if (capacity - static_cast<std::size_t>(stream.next_out - out.data.get()) < 4) growOutput(out, capacity, stream);
    putU32At(stream.next_out, checksum.value());
    out.size = static_cast<std::size_t>(stream.next_out - out.data.get()) + 4;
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
    throwWritePngFailure("failed to write " + ::quoted(path.string()));
}

}  // namespace

bool fitsPngEncoder(std::uint32_t width, std::uint32_t height) {
    return (std::uint64_t{width} * 4 + 1) * height <= 2147483647u;
}

void checkFitsPngEncoder(std::uint32_t width, std::uint32_t height, const std::filesystem::path& path) {
    if (fitsPngEncoder(width, height)) return;
    throwWritePngFailure("canvas " + std::to_string(width) + "x" + std::to_string(height) + " is too large to write " +
                         ::quoted(path.string()));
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
