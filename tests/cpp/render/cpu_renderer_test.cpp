/*
 * Checks that CpuRenderer::paintDrawList produces the same pixels as paintedOneByOne, which walks
 * the command list itself. Each list is painted on a 16x12 white canvas. The cases cover nested
 * clips, a clip popped before any box, a clip wholly off the canvas, reversed box order and a push
 * that is never popped.
 */
#include "render/cpu_renderer.h"

#include "render_test_support.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

// Boxes and clips painted one command at a time onto the background.
RgbaImage paintedOneByOne(const DrawList& list) {
    RgbaImage canvas = makeCanvas(list.width, list.height, list.background);
    ClipStack clips;
    // Each command holds exactly one variant alternative, so at most one of the three branches
    // acts on it. Boxes always use whatever clip is on top at that moment.
    for (const DrawCommand& command : list.commands) {
        if (const auto* push = std::get_if<PushClipRectCommand>(&command)) pushClipRect(*push, clips, list.width, list.height);
        if (std::holds_alternative<PopClipRectCommand>(command)) popClipRect(clips);
        if (const auto* box = std::get_if<BoxCommand>(&command)) drawBox(canvas, currentClip(clips), *box, rendertest::neverCancel());
    }
    return canvas;
}

TEST(PaintDrawList, TheFirstBoxIsPaintedUnderTheClipsPushedBeforeIt) {
    const BoxCommand panel{{1, 1, 14, 9}, {240, 240, 240, 255}, {90, 90, 90, 255}, 1};
    const BoxCommand glass{{3, 2, 6, 6}, {20, 40, 200, 120}, {0, 0, 0, 0}, 0};
    const PushClipRectCommand clip{{0, 0, 9, 7}};
    // Fractional edges and a width reaching past the outer clip, so the result depends on how
    // nested clips combine. The test compares against the reference rather than asserting pixels.
    const PushClipRectCommand inner{{2.5f, 1.5f, 20, 3}};
    const std::vector<std::vector<DrawCommand>> lists = {
        {panel, glass},
        {clip, inner, panel, PopClipRectCommand{}, glass, PopClipRectCommand{}},
        {clip, PopClipRectCommand{}, panel},
        {PushClipRectCommand{{30, 30, 4, 4}}, panel, PopClipRectCommand{}, glass},
        {glass, panel},
        {clip},
    };
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const DrawList list{16, 12, {255, 255, 255, 255}, lists[i]};
        EXPECT_EQ(CpuRenderer::paintDrawList(list, nullptr).pixels, paintedOneByOne(list).pixels) << "list " << i;
    }
}

}  // namespace
