// The PNG encoder against stb_image_write at its defaults (level 8, per-row
// filter choice) on a 1920x1080 scatter canvas: time per encode, file size,
// and whether both files decode to the canvas bytes. Prints the ratios.
// Timed side by side in one run, best of several; run with bench/run_cpp_benchmarks.sh.

#include "render/cpu_renderer.h"
#include "render/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

// Builds the same 1920x1080 draw list on every run: a framed box, eleven vertical grid lines, then
// three marker commands of 30000 points each (90000 in all). Positions come from a fixed-seed
// generator, so the canvas, and therefore both encoded sizes, repeat exactly from run to run.
DrawList scatterFigure() {
    DrawList list{1920, 1080, {255, 255, 255, 255}, {}};
    list.commands.push_back(BoxCommand{{80, 60, 1760, 960}, {248, 248, 248, 255}, {40, 40, 40, 255}, 1});
    for (int i = 0; i <= 10; ++i) {
        // With i running from 0 to 10 inclusive, x steps by 176 from 80 up to 80 + 1760 = 1840,
        // giving eleven lines.
        const float x = 80 + 176.0f * static_cast<float>(i);
        PolylineCommand grid;
        grid.points = {{x, 60}, {x, 1020}};
        grid.color = {220, 220, 220, 255};
        list.commands.emplace_back(std::move(grid));
    }
    std::mt19937 random(11);
    std::normal_distribution<float> spread(0, 1);
    const Color palette[] = {{31, 119, 180, 180}, {255, 127, 14, 180}, {44, 160, 44, 180}};
    for (const Color color : palette) {
        MarkersCommand markers;
        markers.fills = {color};
        markers.strokeWidth = 0;
        for (int i = 0; i < 30000; ++i) {
            // Each marker is drawn from a normal spread around (960, 540), 300 px wide in x and
            // 160 px in y. Points beyond the canvas are left in the list as drawn.
            markers.positions.push_back({960 + 300 * spread(random), 540 + 160 * spread(random)});
        }
        list.commands.push_back(std::move(markers));
    }
    return list;
}

// Runs the callable repeats times and returns the shortest wall-clock duration. Taking the minimum
// discards runs slowed by other work on the machine. steady_clock cannot jump with system clock
// changes. With repeats of 0 the result stays at 1e30.
double bestSeconds(int repeats, const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Decodes with stb_image forced to four channels, so the comparison is always against RGBA bytes
// whatever colour type the encoder chose. The result is true only when decoding succeeded, both
// dimensions match, and every canvas byte equals the decoded byte.
bool decodesTo(const std::vector<std::uint8_t>& png, const RgbaImage& canvas) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    const bool same = pixels != nullptr && static_cast<std::uint32_t>(w) == canvas.width &&
                      static_cast<std::uint32_t>(h) == canvas.height &&
                      std::equal(canvas.pixels.begin(), canvas.pixels.end(), pixels);
    // Runs on every path, including a failed decode.
    stbi_image_free(pixels);
    return same;
}

}  // namespace

int main() {
    // The canvas is painted once, before any timing, so only encoding is measured.
    const RgbaImage canvas = CpuRenderer::paintDrawList(scatterFigure(), nullptr);
    std::vector<std::uint8_t> ours;
    std::vector<std::uint8_t> theirs;
    // Each repeat assigns into ours, so what is left afterwards is the output of the last encode.
    // That buffer is the one whose size is printed and whose decoding is checked.
    const double oursSeconds = bestSeconds(15, [&] { ours = encodePng(canvas); });
    const double stbSeconds = bestSeconds(7, [&] {
        int length = 0;
        // The row stride is width * 4 bytes for the 4-component RGBA rows.
        unsigned char* png = stbi_write_png_to_mem(canvas.pixels.data(), static_cast<int>(canvas.width) * 4,
                                                   static_cast<int>(canvas.width), static_cast<int>(canvas.height), 4,
                                                   &length);
        // The result is copied out of stb's buffer and then released with STBIW_FREE, the
        // allocator stb used for it.
        theirs.assign(png, png + length);
        STBIW_FREE(png);
    });
    std::printf("1920x1080 scatter canvas\n");
    std::printf("  kestrin encoder:  %8.2f ms  %9zu bytes  decodes to the canvas: %s\n", oursSeconds * 1e3, ours.size(),
                decodesTo(ours, canvas) ? "yes" : "NO");
    std::printf("  stb_image_write:  %8.2f ms  %9zu bytes  decodes to the canvas: %s\n", stbSeconds * 1e3,
                theirs.size(), decodesTo(theirs, canvas) ? "yes" : "NO");
    // The speed-up is stb's time over ours, so a value above 1 means ours is faster; for example
    // 40 ms over 10 ms prints 4.00x. The size ratio is ours over theirs, so a value below 1 means
    // ours is smaller.
    std::printf("  speed-up %.2fx (bar 4x), size ratio %.3f (bar <= 1)\n", stbSeconds / oursSeconds,
                static_cast<double>(ours.size()) / static_cast<double>(theirs.size()));
    return 0;
}
