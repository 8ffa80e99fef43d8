// Where stb_truetype's stock build would write through a null allocation (the
// rasteriser's scanline, a CFF glyph's outline), ours, rasterising through an
// arena as the engine does, throws std::bad_alloc. Run in a child process whose
// address space is limited, so the allocation fails.

#include "text/stb_fault.h"
#include "text/stb_text_engine.h"

#include "../address_space_limit.h"
#include "font_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)

TEST(StbBuild, AllocationsThatFailThrowBadAlloc) {
    GTEST_SKIP() << "the sanitizer's allocator does not honour an address-space limit";
}

#else

// 0 when rasterising into a row of the given width throws std::bad_alloc, 1 when
// it returns.
int rasterizeWithin(stbtt_fontinfo info, unsigned char* row, int width, std::size_t limitBytes) {
    testlimits::limitAddressSpace(limitBytes);
    try {
        Kestrin::StbArena arena;
        info.userdata = &arena;
        stbtt_MakeGlyphBitmap(&info, row, width, 1, width, 1.0f, 1.0f, stbtt_FindGlyphIndex(&info, 'H'));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

TEST(StbBuild, AllocationsThatFailThrowBadAlloc) {
    const auto font = fonttest::readBytes(fonttest::kTtf);
    stbtt_fontinfo info;
    ASSERT_EQ(stbtt_InitFont(&info, font.data(), 0), 1);
    // The rasteriser allocates 8 bytes of scanline per pixel of the row: 2 GiB here.
    constexpr int kWidth = 1 << 28;
    const auto row = std::make_unique_for_overwrite<unsigned char[]>(kWidth);  // address space only, never touched
    const std::size_t limit = testlimits::addressSpaceInUse() + (std::size_t{64} << 20);
    EXPECT_EXIT(std::_Exit(rasterizeWithin(info, row.get(), kWidth, limit)), testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
