#include "render/span_blend.h"

#include "render_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using rendertest::expectedBlend;
using rendertest::pixel;

// Runs of an opaque colour are written in wide stores that may overlap: every
// length and start must paint exactly its own pixels, and a translucent colour
// the same pixels blended once each.
TEST(SpanBlender, RunsCoverExactlyTheirPixels) {
    const Color dst{9, 8, 7, 200};
    for (const Color src : {Color{200, 100, 50, 255}, Color{200, 100, 50, 99}}) {
        const SpanBlender blender(src);
        const Color painted = expectedBlend(src, dst);
        for (std::int64_t count = 0; count <= 40; ++count) {
            for (std::int64_t start = 0; start < 4; ++start) {
                RgbaImage canvas = makeCanvas(48, 1, dst);
                blendRow(canvas, PaintArea{0, 0, 48, 1}, 0, start, start + count, blender);
                int wrong = 0;
                for (std::int64_t x = 0; x < 48; ++x) {
                    wrong += !(pixel(canvas, x, 0) == (x >= start && x < start + count ? painted : dst));
                }
                EXPECT_EQ(wrong, 0) << "alpha " << int{src.a} << ", count " << count << ", start " << start;
            }
        }
    }
}

}  // namespace
