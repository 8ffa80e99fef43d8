// A render abandoned through its cancel check: every long loop of painting and
// encoding calls the check while it runs, the check's exception passes out
// unchanged, nothing more is done, and no file is touched.

#include "render/cpu_renderer.h"
#include "render/png_writer.h"
#include "text/stb_text_engine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Abandoned {};

// The caller's side of the check: calls counted, and an exception at call throwAt (0 for never).
struct Calls {
    int count = 0;
    int throwAt = 0;
};

void countCall(void* context) {
    auto& calls = *static_cast<Calls*>(context);
    if (++calls.count == calls.throwAt) throw Abandoned{};
}

CancelCheck checkOf(Calls& calls) { return CancelCheck(&countCall, &calls); }

std::filesystem::path scratchFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("kestrin-cancel-" + std::to_string(::getpid()) + "-" + name);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

MarkersCommand markers(std::vector<PointF> positions, float size) {
    MarkersCommand command;
    command.positions = std::move(positions);
    command.sizes = {size};
    command.strokeWidth = 0;
    return command;
}

TextCommand longText() {
    TextCommand text;
    text.box = {0, 0, 2000, 2000};
    text.text = std::string(200, 'W');
    text.fontSize = 400;
    text.wrapMode = TextWrapMode::Character;
    return text;
}

// Lists of one long command each (or of many short ones), on a 2000 x 2000
// canvas: four million pixels, a few calls of the check at least.
struct Case {
    const char* name;
    std::vector<DrawCommand> commands;
};

std::vector<Case> cases() {
    const float kHuge = 1e9f;
    std::vector<PointF> zigzag;
    for (int i = 0; i < 2000; ++i) zigzag.push_back({static_cast<float>(i % 2 * 2000), static_cast<float>(i)});
    std::vector<PointF> grid;
    for (int i = 0; i < 400; ++i) grid.push_back({static_cast<float>(i % 20 * 100 + 50), static_cast<float>(i / 20 * 100 + 50)});
    const std::vector<PointF> nowhere(4000000, PointF{std::numeric_limits<float>::quiet_NaN(), 0});
    std::vector<DrawCommand> clips;
    for (int i = 0; i < 5000; ++i) {
        clips.emplace_back(PushClipRectCommand{{0, 0, 10, 10}});
        clips.emplace_back(PopClipRectCommand{});
    }
    return {
        {"a box filling the canvas", {BoxCommand{{0, 0, 2000, 2000}, {9, 9, 9, 128}, {0, 0, 0, 0}, 0}}},
        {"a box outline wider than the canvas", {BoxCommand{{0, 0, 2000, 2000}, {0, 0, 0, 0}, {9, 9, 9, 128}, kHuge}}},
        {"a line wider than the canvas", {PolylineCommand{{{0, 0}, {2000, 2000}}, {9, 9, 9, 128}, kHuge}}},
        {"a line of many thin segments", {PolylineCommand{zigzag, {9, 9, 9, 255}, 1}}},
        {"a marker larger than the canvas", {markers({{1000, 1000}}, 6000)}},
        {"markers of a hundred pixels", {markers(grid, 100)}},
        {"markers that paint nothing", {markers(nowhere, 6)}},
        {"a text of large glyphs", {longText()}},
        {"clips pushed and popped", clips},
    };
}

TEST(CancelCheck, EveryLongPaintingIsCheckedWhileItRunsAndAbandonedAtOnce) {
    Kestrin::StbTextEngine engine;
    engine.registerFont("Default", KESTRIN_TEST_TTF, 400, FontStyle::Normal);
    for (const Case& c : cases()) {
        const DrawList list{2000, 2000, {255, 255, 255, 255}, c.commands};
        Calls all;
        CpuRenderer::paintDrawList(list, &engine, checkOf(all));
        EXPECT_GE(all.count, 3) << c.name;
        Calls second{0, 2};
        EXPECT_THROW(CpuRenderer::paintDrawList(list, &engine, checkOf(second)), Abandoned) << c.name;
        EXPECT_EQ(second.count, 2) << c.name;  // nothing painted after the throw reached the check again
    }
}

TEST(CancelCheck, AbandonedPaintingOrEncodingLeavesTheFilesAsTheyWere) {
    const auto existing = scratchFile("existing.png");
    const auto missing = scratchFile("missing.png");
    std::ofstream(existing, std::ios::binary) << "not a PNG, and kept";
    const DrawList list{2000, 2000, {255, 255, 255, 255}, cases().front().commands};
    const RgbaImage canvas = CpuRenderer::paintDrawList(list, nullptr);
    Calls encoding;
    encodePng(canvas, checkOf(encoding));
    ASSERT_GE(encoding.count, 3);
    for (const auto& path : {existing, missing}) {
        Calls painting{0, 2};
        EXPECT_THROW(CpuRenderer::writeDrawListPng(list, nullptr, path, checkOf(painting)), Abandoned);
        Calls encoded{0, 2};
        EXPECT_THROW(writePngFile(canvas, path, checkOf(encoded)), Abandoned);
        EXPECT_EQ(encoded.count, 2);
    }
    EXPECT_EQ(readFile(existing), "not a PNG, and kept");
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::filesystem::remove(existing);
}

// Runs in a child: 0 when a write to a FIFO whose reader never reads is
// abandoned by the check once a signal has cut the wait short. The signal
// comes every 0.2 s; a write that waits on regardless ends the child after 50.
volatile std::sig_atomic_t signals = 0;

int abandonsAStuckWrite(const std::filesystem::path& fifo) {
    struct sigaction action {};
    action.sa_handler = [](int) {
        signals = signals + 1;
        if (signals > 50) std::_Exit(4);
    };
    ::sigaction(SIGALRM, &action, nullptr);  // no SA_RESTART: the wait ends with the signal
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0 || ::fcntl(reader, F_SETPIPE_SZ, 4096) < 0) return 3;
    RgbaImage noise = makeCanvas(64, 64, {0, 0, 0, 0});
    std::mt19937 random(5);
    for (std::uint8_t& byte : noise.pixels) byte = static_cast<std::uint8_t>(random());
    const itimerval every200ms{{0, 200000}, {0, 200000}};
    ::setitimer(ITIMER_REAL, &every200ms, nullptr);
    const auto check = [](void*) {
        if (signals != 0) throw Abandoned{};
    };
    try {
        writePngFile(noise, fifo, CancelCheck(check, nullptr));
    } catch (const Abandoned&) {
        return 0;
    }
    return 1;
}

TEST(CancelCheck, AbandonsAWriteThatAReaderHoldsUp) {
    const auto fifo = scratchFile("stuck-fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EXIT(std::_Exit(abandonsAStuckWrite(fifo)), testing::ExitedWithCode(0), "");
    std::filesystem::remove(fifo);
}

}  // namespace
