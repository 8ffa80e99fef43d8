#include "render/png_filter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Paeth in the format's own words: of a, b and c, the one nearest to
// p = a + b - c, a then b then c on ties.
int paethPredictor(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The filter byte and the row under Sub, Up or Paeth, whichever sums smallest in
// signed-byte magnitude (the first of equals); Up for a row equal to the one above.
Bytes expectedFiltering(const Bytes& row, const Bytes& above) {
    if (row == above) {
        Bytes zeros(row.size() + 1, 0);
        zeros[0] = 2;
        return zeros;
    }
    Bytes best;
    long bestCost = -1;
    for (const int type : {1, 2, 4}) {
        Bytes out{static_cast<std::uint8_t>(type)};
        long cost = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int a = i >= 4 ? row[i - 4] : 0, b = above[i], c = i >= 4 ? above[i - 4] : 0;
            const int predicted = type == 1 ? a : type == 2 ? b : paethPredictor(a, b, c);
            out.push_back(static_cast<std::uint8_t>(row[i] - predicted));
            cost += std::abs(static_cast<int>(static_cast<std::int8_t>(out.back())));
        }
        if (bestCost < 0 || cost < bestCost) {
            best = out;
            bestCost = cost;
        }
    }
    return best;
}

Bytes noise(std::mt19937& random, std::size_t length, const Bytes& alphabet) {
    Bytes bytes(length);
    for (auto& byte : bytes) byte = alphabet[random() % alphabet.size()];
    return bytes;
}

Bytes allBytes() {
    Bytes bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// Values where differences wrap, saturate or tie.
const Bytes kEdgeBytes{0, 1, 2, 126, 127, 128, 129, 253, 254, 255};

struct RowPair {
    Bytes above, row;
};

struct Case {
    const char* name;
    std::function<RowPair(std::mt19937&, std::size_t)> make;
};

const Case kCases[] = {
    {"noise", [](std::mt19937& r, std::size_t n) { return RowPair{noise(r, n, allBytes()), noise(r, n, allBytes())}; }},
    {"edge values", [](std::mt19937& r, std::size_t n) { return RowPair{noise(r, n, kEdgeBytes), noise(r, n, kEdgeBytes)}; }},
    {"first row", [](std::mt19937& r, std::size_t n) { return RowPair{Bytes(n, 0), noise(r, n, kEdgeBytes)}; }},
    {"repeated row", [](std::mt19937& r, std::size_t n) {
         const Bytes row = noise(r, n, allBytes());
         return RowPair{row, row};
     }},
    {"a few bytes changed", [](std::mt19937& r, std::size_t n) {
         // The row above with one to three bytes changed anywhere, the rest plain or noisy.
         RowPair pair;
         pair.above = r() % 2 ? Bytes(n, 200) : noise(r, n, kEdgeBytes);
         pair.row = pair.above;
         for (std::uint32_t k = 1 + r() % 3; k > 0; --k) pair.row[r() % n] = static_cast<std::uint8_t>(r());
         return pair;
     }},
    {"Paeth's row with a few bytes changed", [](std::mt19937& r, std::size_t n) {
         // Vertical stripes that repeat the row above, then one colour under another:
         // Up wins the first part and Sub the second, Paeth both.
         RowPair pair{noise(r, n, allBytes()), Bytes(n)};
         for (std::size_t i = 0; i < n; ++i) {
             if (i < n / 2) pair.row[i] = pair.above[i];
             else pair.above[i] = 30, pair.row[i] = 90;
         }
         for (std::uint32_t k = 1 + r() % 3; k > 0; --k) pair.row[r() % n] = static_cast<std::uint8_t>(r());
         return pair;
     }},
    {"one colour over another", [](std::mt19937& r, std::size_t n) {
         return RowPair{Bytes(n, static_cast<std::uint8_t>(r())), Bytes(n, static_cast<std::uint8_t>(r()))};
     }},
    {"gradients", [](std::mt19937& r, std::size_t n) {
         RowPair pair{Bytes(n), Bytes(n)};
         const std::uint32_t step = r() % 5, rise = r() % 5;
         for (std::size_t i = 0; i < n; ++i) {
             pair.above[i] = static_cast<std::uint8_t>(i / 4 * step + i % 4 * 60);
             pair.row[i] = static_cast<std::uint8_t>(pair.above[i] + rise);
         }
         return pair;
     }},
};

TEST(PngFilter, PicksAndWritesTheCheapestFilterOnEveryRowKind) {
    std::vector<std::size_t> widths;
    for (std::size_t w = 1; w <= 40; ++w) widths.push_back(w);
    widths.insert(widths.end(), {63, 64, 65, 257, 1920});
    for (const Case& c : kCases) {
        std::mt19937 random(5);
        for (const std::size_t width : widths) {
            for (int trial = 0; trial < 8; ++trial) {
                const std::size_t length = width * 4;
                const RowPair pair = c.make(random, length);
                Bytes out(length + 1);
                Bytes scratch(2 * length);
                const bool repeated = filterRow(pair.row.data(), pair.above.data(), length, out.data(), scratch.data());
                ASSERT_EQ(out, expectedFiltering(pair.row, pair.above)) << c.name << ", width " << width;
                ASSERT_EQ(repeated, pair.row == pair.above) << c.name << ", width " << width;
            }
        }
    }
}

}  // namespace
