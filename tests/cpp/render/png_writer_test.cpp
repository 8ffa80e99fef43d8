#include "render/cpu_renderer.h"
#include "render/png_writer.h"

#include "render_test_support.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <isa-l/igzip_lib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>
#include <tuple>

namespace {

std::filesystem::path scratchFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("kestrin-png-" + std::to_string(::getpid()) + "-" + name);
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decoded with stb_image: width, height and RGBA bytes.
CanvasBytes decode(const std::vector<std::uint8_t>& png, int& width, int& height) {
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
    EXPECT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(channels, 4);
    CanvasBytes out(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return out;
}

// The IDAT chunks' data inflated as one zlib stream, its Adler-32 checked: the
// filtered rows, or nothing when the stream or its checksum is wrong.
std::vector<std::uint8_t> inflateImageData(const std::vector<std::uint8_t>& png, std::size_t filteredSize) {
    std::vector<std::uint8_t> stream;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                                   std::size_t{png[at + 2]} << 8 | png[at + 3];
        if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at) + 4, png.begin() + static_cast<std::ptrdiff_t>(at) + 8) == "IDAT") {
            stream.insert(stream.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
    }
    std::vector<std::uint8_t> filtered(filteredSize + 1);
    inflate_state state;
    isal_inflate_init(&state);
    state.crc_flag = ISAL_ZLIB;
    state.next_in = stream.data();
    state.avail_in = static_cast<std::uint32_t>(stream.size());
    state.next_out = filtered.data();
    state.avail_out = static_cast<std::uint32_t>(filtered.size());
    if (isal_inflate(&state) != ISAL_DECOMP_OK || state.block_state != ISAL_BLOCK_FINISH) return {};
    filtered.resize(filtered.size() - state.avail_out);
    return filtered;
}

void expectFailure(const std::function<void()>& write, const std::string& message) {
    try {
        write();
        ADD_FAILURE() << "no failure: " << message;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }
}

void expectWriteFailure(const std::function<void()>& write, const std::string& shownPath) {
    expectFailure(write, "CpuRenderer::writePng: failed to write '" + shownPath + "'");
}

TEST(PngWriter, DecodesToTheCanvasBytesExactly) {
    // Rows are compressed a band of about 256 KiB at a time: one band, several
    // with a short last one, and rows wider than a band. Pure noise comes out
    // larger than it went in, past the room first set aside for the stream.
    const struct {
        std::uint32_t width, height;
        bool noise;
    } sizes[] = {{67, 41, false}, {1000, 300, false}, {70000, 3, false}, {800, 600, true}};
    for (const auto [w, h, noise] : sizes) {
        // Flat runs, gradients and noise, with every alpha: each filter gets rows to win.
        RgbaImage canvas = makeCanvas(w, h, {10, 20, 30, 0});
        std::mt19937 random(7);
        for (std::size_t i = 0; i < canvas.pixels.size(); ++i) {
            const std::size_t y = i / (std::size_t{w} * 4);
            if (noise || y % 3 == 0) canvas.pixels[i] = static_cast<std::uint8_t>(random());
            else if (y % 3 == 1) canvas.pixels[i] = static_cast<std::uint8_t>(i / 4 % w * 3 + y);
        }
        int width = 0, height = 0;
        const CanvasBytes pixels = decode(encodePng(canvas), width, height);
        EXPECT_EQ(width, static_cast<int>(w));
        EXPECT_EQ(height, static_cast<int>(h));
        EXPECT_EQ(pixels, canvas.pixels) << w << " x " << h;
    }
}

// A canvas of one kind: every row its own filter and compression path.
RgbaImage patternCanvas(std::uint32_t w, std::uint32_t h, int kind, std::mt19937& random) {
    RgbaImage canvas = makeCanvas(w, h, {250, 250, 250, 255});
    for (std::size_t i = 0; i < canvas.pixels.size(); ++i) {
        const std::size_t x = i / 4 % w, y = i / 4 / w;
        switch (kind) {
            case 0: break;  // one colour
            case 1:  // one colour with a dot here and there, and a vertical line
                if (random() % 97 == 0 || x == w / 3) canvas.pixels[i] = static_cast<std::uint8_t>(random());
                break;
            case 2: canvas.pixels[i] = static_cast<std::uint8_t>(random()); break;  // noise
            default:  // bands of one colour each, gradients and noise, every few rows
                canvas.pixels[i] = static_cast<std::uint8_t>(y / 5 % 3 == 0   ? y * 40
                                                             : y / 5 % 3 == 1 ? x * 3 + y
                                                                              : random() % 4);
        }
    }
    return canvas;
}

TEST(PngWriter, RoundTripsEveryRowKindAtEverySize) {
    // Rows of 16500 pixels: their zeros pass the checksum's modulus, 65521.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes{{16500, 1}, {16500, 3}};
    for (const std::uint32_t w : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 16u, 17u, 33u, 100u, 1921u}) {
        for (const std::uint32_t h : {1u, 2u, 3u, 17u, 70u}) sizes.emplace_back(w, h);
    }
    std::mt19937 random(3);
    for (const auto& [w, h] : sizes) {
        for (int kind = 0; kind < 4; ++kind) {
            const RgbaImage canvas = patternCanvas(w, h, kind, random);
            const std::vector<std::uint8_t> png = encodePng(canvas);
            int width = 0, height = 0;
            const CanvasBytes pixels = decode(png, width, height);
            ASSERT_EQ(width, static_cast<int>(w));
            ASSERT_EQ(height, static_cast<int>(h));
            ASSERT_EQ(pixels, canvas.pixels) << w << " x " << h << ", kind " << kind;
            const std::size_t filteredSize = std::size_t{h} * (std::size_t{w} * 4 + 1);
            ASSERT_EQ(inflateImageData(png, filteredSize).size(), filteredSize) << w << " x " << h << ", kind " << kind;
        }
    }
}

TEST(PngWriter, WritesAndReplacesTheFile) {
    const auto path = scratchFile("twice");
    DrawList list{5, 4, {1, 2, 3, 0}, {BoxCommand{{1, 1, 2, 2}, {200, 100, 50, 255}, {0, 0, 0, 255}, 0}}};
    CpuRenderer::writeDrawListPng(list, nullptr, path);
    list.background = {9, 9, 9, 255};
    CpuRenderer::writeDrawListPng(list, nullptr, path);
    int width = 0, height = 0;
    const CanvasBytes pixels = decode(readFile(path), width, height);
    ASSERT_EQ(pixels.size(), 5u * 4 * 4);
    EXPECT_EQ(rendertest::pixel(RgbaImage{5, 4, pixels}, 0, 0), (Color{9, 9, 9, 255}));
    EXPECT_EQ(rendertest::pixel(RgbaImage{5, 4, pixels}, 2, 2), (Color{200, 100, 50, 255}));
    std::filesystem::remove(path);
}

TEST(PngWriter, TransparentBackgroundStaysTransparent) {
    const DrawList list{3, 2, {255, 255, 255, 0}, {}};
    const RgbaImage canvas = CpuRenderer::paintDrawList(list, nullptr);
    EXPECT_EQ(rendertest::countPixels(canvas, {255, 255, 255, 0}), 6);
}

TEST(PngWriter, FailuresNameThePath) {
    const DrawList list{4, 4, {0, 0, 0, 255}, {}};
    const auto missing = std::filesystem::temp_directory_path() / "kestrin-no-such-folder" / "out.png";
    expectWriteFailure([&] { CpuRenderer::writeDrawListPng(list, nullptr, missing); }, missing.string());
    // Opening succeeds; the write or the close reports the full disk.
    expectWriteFailure([&] { CpuRenderer::writeDrawListPng(list, nullptr, "/dev/full"); }, "/dev/full");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    const auto withNul = scratchFile(std::string("nul\0.png", 8));
    expectWriteFailure([&] { CpuRenderer::writeDrawListPng(list, nullptr, withNul); },
                       scratchFile("nul").string() + "\\x00.png");
    EXPECT_FALSE(std::filesystem::exists(scratchFile("nul")));
}

// About 16 KiB of PNG: noise does not compress.
RgbaImage noiseCanvas() {
    RgbaImage canvas = makeCanvas(64, 64, {0, 0, 0, 0});
    std::mt19937 random(3);
    for (std::uint8_t& byte : canvas.pixels) byte = static_cast<std::uint8_t>(random());
    return canvas;
}

// Runs in a child: 0 when writing fails with "failed to write '<path>'" and no
// file is left at the path, which is then expected to hold no regular file.
int failsToWrite(const RgbaImage& canvas, const std::filesystem::path& path) {
    try {
        writePngFile(canvas, path);
    } catch (const std::runtime_error& e) {
        const bool named = e.what() == "CpuRenderer::writePng: failed to write '" + path.string() + "'";
        return named && !std::filesystem::is_regular_file(path) ? 0 : 2;
    }
    return 1;
}

TEST(PngWriter, RefusesAFifoWithoutAReaderAtOnce) {
    const auto fifo = scratchFile("lonely-fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Waiting for a reader would hang the child until the alarm ends it.
    EXPECT_EXIT((::alarm(20), std::_Exit(failsToWrite(noiseCanvas(), fifo))), testing::ExitedWithCode(0), "");
    std::filesystem::remove(fifo);
}

TEST(PngWriter, WritesThroughAFifoToItsReaderAndToADevice) {
    const RgbaImage canvas = noiseCanvas();
    const std::vector<std::uint8_t> expected = encodePng(canvas);
    const auto fifo = scratchFile("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // A writer of the test's own keeps the reader from seeing the end of the
    // file before the writer under test has opened the FIFO.
    const int keeper = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(keeper, 0);
    // A pipe far smaller than the file: the writer must wait on the reader.
    ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    ASSERT_EQ(::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK), 0);
    std::vector<std::uint8_t> received;
    std::thread drain([&] {
        std::uint8_t buffer[1000];
        ::ssize_t count = 0;
        while ((count = ::read(reader, buffer, sizeof buffer)) > 0) {
            received.insert(received.end(), buffer, buffer + count);
        }
    });
    EXPECT_NO_THROW(writePngFile(canvas, fifo));
    ::close(keeper);
    drain.join();
    ::close(reader);
    EXPECT_GT(expected.size(), 4096u * 2);
    EXPECT_EQ(received, expected);
    EXPECT_NO_THROW(writePngFile(canvas, "/dev/null"));
    std::filesystem::remove(fifo);
}

// The file may grow to 4 KiB, a quarter of the PNG; past that a write fails.
int failsToWriteBeyond4KiB(const std::filesystem::path& path) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return failsToWrite(noiseCanvas(), path);
}

TEST(PngWriter, RemovesARegularFileWrittenInPart) {
    const auto path = scratchFile("part.png");
    EXPECT_EXIT(std::_Exit(failsToWriteBeyond4KiB(path)), testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PngWriter, RefusesEmptyAndOversizedCanvasesBeforeAllocating) {
    try {
        CpuRenderer::writeDrawListPng(DrawList{0, 10, {}, {}}, nullptr, scratchFile("empty"));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "CpuRenderer::writePng: image buffer is empty");
    }
    // (4w + 1) x h just above 2147483647, and one whose w x h x 4 wraps in 64 bits:
    // painting either would first allocate gigabytes, or fail to. The writer
    // refuses such a canvas before it reads a pixel.
    const auto path = scratchFile("huge.png");
    for (const auto& [w, h, shown] : {std::tuple{16384u, 32768u, "16384x32768"},
                                      std::tuple{4294967295u, 4294967295u, "4294967295x4294967295"}}) {
        const std::string message =
            "CpuRenderer::writePng: canvas " + std::string(shown) + " is too large to write '" + path.string() + "'";
        expectFailure([&] { CpuRenderer::writeDrawListPng(DrawList{w, h, {}, {}}, nullptr, path); }, message);
        expectFailure([&] { writePngFile(RgbaImage{w, h, {}}, path); }, message);
    }
    EXPECT_TRUE(fitsPngEncoder(16383, 32767));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
