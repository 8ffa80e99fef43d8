/*
 * Checks how resolveScatterLayer turns a bound dataset into marker commands: where each row lands
 * in the plot rectangle, the row-keyed jitter, how rows are grouped by their colour, size and
 * label categories, the optional mean-point command and the order in which bad input is reported.
 * Every test builds a Scene, changes its spec, binding or columns, and calls resolve() or
 * markers(). Expected pixels come from mapping the 0..10 domain onto kRect. The mean point, when
 * shown, is always the last command, after the groups.
 */
#include "plot/bind/layer_path.h"
#include "plot/layers/scatter.h"

#include "../bind/data_view_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Read as left, top, width and height: x spans 100..500 and y spans 50..350, with y growing
// downward, so a value of 0 on an upright y axis maps to 350.
const RectF kRect{100, 50, 400, 300};
const AxisDomain kDomain{0, 10};
// Every expected error message carries this path, which layerPath(1, 2) in Scene::resolve must
// produce.
const std::string kLayer = "panels[1].layers[2]";

// One dataset whose fields are x, y and then the given extra columns; the
// layer's colour, size and label fields index into those.
struct Scene {
    // The layer spec, holding style, jitter, mappings and mean-point stats, starts
    // default-constructed; tests set only the parts they check.
    LayerSpec layer;
    BoundLayer bound;
    BoundIR ir;
    AxisDomain xDomain = kDomain;
    AxisDomain yDomain = kDomain;
    AxisSpec xAxis;
    AxisSpec yAxis;

    // Fields 0 and 1 hold x and y, so the extra columns take indices 2 and up. The zIndex and
    // opacity are set so that tests can check that they pass through unchanged.
    Scene(const std::vector<double>& xs, const std::vector<double>& ys, std::vector<DataView> extra = {}) {
        BoundDataset dataset;
        dataset.rowCount = static_cast<std::uint32_t>(xs.size());
        dataset.fields = {numbers(xs), numbers(ys)};
        dataset.fields.insert(dataset.fields.end(), extra.begin(), extra.end());
        ir.datasets.push_back(dataset);
        bound.zIndex = 3;
        bound.opacity = 0.5f;
        bound.xField = 0;
        bound.yField = 1;
    }

    ResolvedLayer resolve() const {
        // Any failure comes out of here as a std::runtime_error whose text starts with
        // "resolvePlotIR: ".
        return resolveScatterLayer({layer, bound, ir, xDomain, yDomain, xAxis, yAxis, kRect, layerPath(1, 2)});
    }

    // Assumes the resolved geometry holds a ScatterGeometry; std::get throws bad_variant_access
    // otherwise.
    std::vector<MarkersCommand> markers() const { return std::get<ScatterGeometry>(resolve().geometry).markers; }
};

// Turns a braced list into a vector, so positions can be compared with EXPECT_EQ.
std::vector<PointF> points(std::initializer_list<PointF> list) { return list; }

TEST(ScatterLayer, PositionsFollowTheAxisMapping) {
    struct Case {
        const char* name;
        double x;
        double y;
        bool invertX;
        bool invertY;
        AxisDomain xDomain;
        PointF expected;
    };
    // Traced through kRect: x = 2.5 gives 100 + 400 * 0.25 = 200 and y = 2.5 gives 350 - 300 *
    // 0.25 = 275; inverting gives 400 and 125. Values outside the domain are not clamped: -5 gives
    // 100 - 200 = -100 and 15 gives 350 - 450 = -100. The domain {5, 5} has no span, so x lands at
    // the centre, 300.
    const Case cases[] = {
        {"plain axes", 2.5, 2.5, false, false, kDomain, {200, 275}},
        {"both inverted", 2.5, 2.5, true, true, kDomain, {400, 125}},
        {"outside the domain", -5, 15, false, false, kDomain, {-100, -100}},
        {"zero-span domain puts every value in the middle", 123, 0, false, false, {5, 5}, {300, 350}},
    };
    for (const Case& c : cases) {
        const std::vector<double> xs{c.x};
        const std::vector<double> ys{c.y};
        Scene scene(xs, ys);
        scene.xAxis.invert = c.invertX;
        scene.yAxis.invert = c.invertY;
        scene.xDomain = c.xDomain;
        const std::vector<MarkersCommand> markers = scene.markers();
        ASSERT_EQ(markers.size(), 1u) << c.name;
        EXPECT_EQ(markers[0].positions, points({c.expected})) << c.name;
    }
}

TEST(ScatterLayer, JitterIsAFixedHashOfTheRow) {
    // Every row maps to (100, 350), so each position minus that point is exactly the jitter
    // offset.
    const std::vector<double> xs{0, 0, 0};
    const std::vector<double> ys{0, 0, 0};
    Scene scene(xs, ys);
    scene.layer.scatterConfig.jitterX = 10;
    scene.layer.scatterConfig.jitterY = 10;
    const std::vector<PointF> jittered = scene.markers()[0].positions;
    ASSERT_EQ(jittered.size(), 3u);
    // Row 0 in both directions and row 1 in x, relative to the mapped point (100, 350).
    EXPECT_NEAR(jittered[0].x - 100, -4.15313, 1e-4);
    EXPECT_NEAR(jittered[0].y - 350, -4.21602, 1e-4);
    EXPECT_NEAR(jittered[1].x - 100, -1.07170, 1e-4);
    // A jitter of 10 keeps every offset within half of it, ±5 pixels, in each direction.
    for (const PointF& p : jittered) {
        EXPECT_LE(std::fabs(p.x - 100), 5);
        EXPECT_LE(std::fabs(p.y - 350), 5);
    }
    // A second resolve gives the same offsets, so the jitter depends on nothing but the row and
    // the amount.
    EXPECT_EQ(scene.markers()[0].positions, jittered);
    scene.layer.scatterConfig.jitterX = 0;
    const std::vector<PointF> onlyY = scene.markers()[0].positions;
    for (std::size_t row = 0; row < onlyY.size(); ++row) {
        // Turning x jitter off leaves x unjittered without moving any y offset, so the two
        // directions are hashed independently.
        EXPECT_EQ(onlyY[row].x, 100.0f);
        EXPECT_EQ(onlyY[row].y, jittered[row].y);
    }
}

// Two double columns are placed in one pass, any other pair column by column:
// the same rows give the same markers, one group or several, with jitter and
// the mean point.
TEST(ScatterLayer, EveryElementTypePlacesTheSameRows) {
    // Small integers survive conversion to float and int exactly, so all three pairs map to the
    // same pixels.
    const std::vector<double> xs{3, 9, 0, 4, 7, 1, 8, 2};
    const std::vector<double> ys{5, 1, 6, 0, 9, 2, 3, 7};
    const std::vector<float> xFloats(xs.begin(), xs.end());
    const std::vector<int> yInts(ys.begin(), ys.end());
    const std::vector<std::string> colours{"b", "a", "b", "c", "a", "b", "c", "c"};
    for (const bool grouped : {false, true}) {
        std::vector<MarkersCommand> expected;
        for (int pair = 0; pair < 3; ++pair) {
            Scene scene(xs, ys, {strings(colours)});
            // Pair 0 is double/double, pair 1 float/double and pair 2 float/int.
            if (pair >= 1) scene.ir.datasets[0].fields[0] = viewOf<float>(xFloats, DataKind::Number);
            if (pair == 2) scene.ir.datasets[0].fields[1] = viewOf<int>(yInts, DataKind::Number);
            scene.layer.scatterConfig.jitterX = 3;
            scene.layer.scatterConfig.jitterY = 2;
            scene.layer.scatterStats.showMeanPoint = true;
            if (grouped) {
                scene.bound.colorField = 2;
                scene.layer.scatterMapping.colorMapping =
                    ColorMappingSpec{"bins", {"a", "b", "c"}, {"#ff0000", "#00ff00", "#0000ff"}, "", ""};
            }
            const std::vector<MarkersCommand> markers = scene.markers();
            // Three colour groups (b, a, c) or one group, plus the mean-point command in either
            // case.
            ASSERT_EQ(markers.size(), grouped ? 4u : 2u);
            if (pair == 0) {
                expected = markers;
            } else {
                EXPECT_EQ(markers, expected) << "pair " << pair << (grouped ? ", grouped" : "");
            }
        }
        std::size_t placed = 0;
        // Leaves out the last command, the mean point, and checks that the groups together hold
        // every row exactly once.
        for (std::size_t g = 0; g + 1 < expected.size(); ++g) placed += expected[g].positions.size();
        EXPECT_EQ(placed, xs.size());
    }
}

TEST(ScatterLayer, OneGroupCarriesTheStyleAndTheMeanPointFollows) {
    const std::vector<double> xs{1, 2, 6};
    const std::vector<double> ys{4, 0, 5};
    Scene scene(xs, ys);
    // Read by the expectations below as shape, fill, stroke, stroke width and marker size.
    scene.layer.scatterStyle = ScatterStyleSpec{"Square", "#102030", "#405060", 2, 9};
    const ResolvedLayer plain = scene.resolve();
    EXPECT_EQ(plain.zIndex, 3);
    EXPECT_EQ(plain.opacity, 0.5f);
    MarkersCommand expected;
    expected.shape = MarkerShape::Square;
    // x = 1, 2, 6 maps to 140, 180, 340, and y = 4, 0, 5 maps to 350 - 120 = 230, 350 and 350 -
    // 150 = 200.
    expected.positions = points({{140, 230}, {180, 350}, {340, 200}});
    expected.fills = {Color{16, 32, 48, 255}};
    expected.stroke = Color{64, 80, 96, 255};
    expected.sizes = {9};
    expected.strokeWidth = 2;
    EXPECT_EQ(std::get<ScatterGeometry>(plain.geometry).markers, std::vector<MarkersCommand>{expected});

    scene.layer.scatterConfig.jitterX = 10;  // the mean point is not jittered
    // The fields are show, shape, fill, stroke, stroke width and size; the error cases further
    // down rely on the same order.
    scene.layer.scatterStats = ScatterStatsSpec{true, "triangle", "#ff0000", "#00ff00", 3, 14};
    const std::vector<MarkersCommand> withMean = scene.markers();
    ASSERT_EQ(withMean.size(), 2u);
    MarkersCommand mean;
    mean.shape = MarkerShape::Triangle;
    // The mean of x is 3 → 220 and the mean of y is 3 → 260. With jitter on, this point still
    // lands exactly there.
    mean.positions = points({{220, 260}});
    mean.fills = {Color{255, 0, 0, 255}};
    mean.stroke = Color{0, 255, 0, 255};
    mean.sizes = {14};
    mean.strokeWidth = 3;
    EXPECT_EQ(withMean[1], mean);
}

TEST(ScatterLayer, MeanOfValuesNearTheDoubleLimitStaysFinite) {
    const std::vector<double> xs{1.5e308, 1.5e308, -1e308};
    const std::vector<double> ys{0, 0, 0};
    Scene scene(xs, ys);
    // A domain up to 1e308 keeps the mean, about 6.7e307, inside the rectangle, at x ≈ 366.67.
    scene.xDomain = {0, 1e308};
    scene.layer.scatterStats.showMeanPoint = true;
    // The row-order sum overflows; the mean, 2/3 e308, lies two thirds along the axis.
    EXPECT_NEAR(scene.markers()[1].positions[0].x, 100 + 400 * 2.0 / 3, 1e-3);
}

TEST(ScatterLayer, BinsGroupRowsInTheOrderOfTheirFirstRow) {
    const std::vector<double> xs{0, 1, 2, 3};
    const std::vector<double> ys{0, 0, 0, 0};
    const std::vector<std::string> colours{"b", "a", "b", "a"};
    const std::vector<double> sizes{10, 20, 10, 10};
    const std::vector<std::string> labels{"p", "p", "p", "q"};
    Scene scene(xs, ys, {strings(colours), numbers(sizes), strings(labels)});
    ColorMappingSpec& colour = scene.layer.scatterMapping.colorMapping;
    // Category a takes #aa0000 and b takes #0000bb, but b's row comes first, so the blue group is
    // command 0.
    colour = ColorMappingSpec{"bins", {"a", "b"}, {"#aa0000", "#0000bb"}, "#000000", "#ffffff"};
    scene.layer.scatterMapping.sizeMapping = SizeMappingSpec{"bins", {"10", "20"}, {5, 7}, 3, 12};
    scene.layer.scatterMapping.labelMapping = LabelMappingSpec{{"p", "q"}, {"square", "diamond"}};
    const Color red{170, 0, 0, 255};
    const Color blue{0, 0, 187, 255};
    // The fill used when no colour field is bound, as the checks after the colour field is reset
    // expect.
    const Color styleFill{0x33, 0x66, 0xcc, 255};
    // Pixel for an x value on the y = 0 line: 100 + 400 * value / 10.
    const auto x = [](float value) { return PointF{100 + 40 * value, 350}; };

    scene.bound.colorField = 2;
    std::vector<MarkersCommand> markers = scene.markers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].positions, points({x(0), x(2)}));
    EXPECT_EQ(markers[0].fills, std::vector<Color>{blue});
    EXPECT_EQ(markers[1].positions, points({x(1), x(3)}));
    EXPECT_EQ(markers[1].fills, std::vector<Color>{red});
    // No size field is bound, so the whole command gets a single size.
    EXPECT_EQ(markers[1].sizes, std::vector<float>{12});

    scene.bound.colorField.reset();
    scene.bound.sizeField = 3;
    scene.bound.labelField = 4;
    markers = scene.markers();
    // Keys (size, label): (10, p), (20, p), (10, q).
    ASSERT_EQ(markers.size(), 3u);
    // Rows 0 and 2 share (10, p) and stay together, while row 3 differs only in label and gets its
    // own command.
    EXPECT_EQ(markers[0].positions, points({x(0), x(2)}));
    EXPECT_EQ(markers[1].positions, points({x(1)}));
    EXPECT_EQ(markers[2].positions, points({x(3)}));
    // The size categories "10" and "20" map to 5 and 7, whatever label the group has.
    EXPECT_EQ(markers[0].sizes, std::vector<float>{5});
    EXPECT_EQ(markers[1].sizes, std::vector<float>{7});
    EXPECT_EQ(markers[2].sizes, std::vector<float>{5});
    EXPECT_EQ(markers[0].shape, MarkerShape::Square);
    EXPECT_EQ(markers[2].shape, MarkerShape::Diamond);
    for (const MarkersCommand& m : markers) EXPECT_EQ(m.fills, std::vector<Color>{styleFill});

    scene.bound.colorField = 2;
    markers = scene.markers();
    // Keys (colour, size, label): (b, 10, p), (a, 20, p), (a, 10, q).
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].fills, std::vector<Color>{blue});
    EXPECT_EQ(markers[1].fills, std::vector<Color>{red});
    EXPECT_EQ(markers[2].fills, std::vector<Color>{red});
    EXPECT_EQ(markers[2].shape, MarkerShape::Diamond);
}

// Few category combinations take a table over every key, many a hash map; both
// must group as the rule says: one command per key in the order of its first
// row, each row appended to its own. Every case runs as written (the table) and
// with 300 unused categories appended to each mapping (more than 65536 keys
// wherever two mappings are bins: the map).
TEST(ScatterLayer, GroupsFollowTheFirstRowOfEachKeyWithAndWithoutTheTable) {
    constexpr std::size_t kRows = 2000;
    std::vector<double> xs(kRows);
    std::vector<double> ys(kRows, 0);
    std::vector<std::string> colours(kRows);
    std::vector<double> sizes(kRows);
    std::vector<std::string> labels(kRows);
    std::vector<double> heat(kRows);
    // Seeded linear congruential generator, so every run draws the same 2000 rows.
    std::uint32_t state = 12345;
    const auto next = [&](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) % range;
    };
    for (std::size_t row = 0; row < kRows; ++row) {
        xs[row] = static_cast<double>(row) / 200;
        colours[row] = std::string(1, static_cast<char>('a' + next(3)));
        sizes[row] = 1 + next(2);
        labels[row] = next(5) == 0 ? "y" : "x";
        heat[row] = next(100);
    }
    // Pinning the smallest and largest heat to 0 and 99 fixes the contiguous colour range, so each
    // expected red channel is round(255 * heat / 99).
    heat[0] = 0;
    heat[1] = 99;
    // Listed out of alphabetical order, so a category's index, and thus its colour, comes from its
    // place in the mapping and not from the letter.
    const std::vector<std::string> colourNames{"c", "a", "b"};
    const std::vector<Color> colourValues{{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}};
    const std::vector<float> sizeValues{4, 6};
    const std::vector<MarkerShape> shapes{MarkerShape::Diamond, MarkerShape::Triangle};
    struct Case {
        const char* name;
        bool colour, size, label, contiguousColour;
    };
    const Case cases[] = {
        {"colour", true, false, false, false},
        {"colour and size", true, true, false, false},
        {"colour, size and label", true, true, true, false},
        {"size and label", false, true, true, false},
        {"contiguous colour, size bins", false, true, false, true},
    };
    // Reference positions from an ungrouped layer without jitter; grouping must only redistribute
    // these points, never move them.
    Scene single(xs, ys);
    const std::vector<PointF> positions = single.markers()[0].positions;
    for (const Case& c : cases) {
        // Padding changes only how many keys are possible, never the rows' own categories, so both
        // runs must give the same groups.
        for (const std::size_t unused : {0u, 300u}) {
            Scene scene(xs, ys, {strings(colours), numbers(sizes), strings(labels), numbers(heat)});
            ScatterMappingSpec& mapping = scene.layer.scatterMapping;
            mapping.colorMapping = ColorMappingSpec{"bins", colourNames, {"#010000", "#020000", "#030000"},
                                                    "#000000", "#ff0000"};
            mapping.sizeMapping = SizeMappingSpec{"bins", {"1", "2"}, {4, 6}, 3, 12};
            mapping.labelMapping = LabelMappingSpec{{"y", "x"}, {"diamond", "triangle"}};
            for (std::size_t k = 0; k < unused; ++k) {
                mapping.colorMapping.categories.push_back("unused " + std::to_string(k));
                mapping.colorMapping.values.push_back("#000000");
                mapping.sizeMapping.categories.push_back(std::to_string(1000 + k));
                mapping.sizeMapping.values.push_back(1);
                mapping.labelMapping.categories.push_back("unused " + std::to_string(k));
                mapping.labelMapping.values.push_back("circle");
            }
            if (c.contiguousColour) mapping.colorMapping.type = "contiguous";
            // Field indices: 2 colours, 3 sizes, 4 labels and 5 heat. The contiguous case maps the
            // numeric heat column instead of the category strings.
            if (c.colour || c.contiguousColour) scene.bound.colorField = c.contiguousColour ? 5 : 2;
            if (c.size) scene.bound.sizeField = 3;
            if (c.label) scene.bound.labelField = 4;

            // The rule written out: keys in the order of their first row.
            std::vector<std::array<int, 3>> keys;
            std::vector<std::vector<std::size_t>> members;
            for (std::size_t row = 0; row < kRows; ++row) {
                // -1 marks a mapping that takes no part in the key, so rows can't be split by it.
                const int colour = c.colour ? static_cast<int>(colourNames[0] == colours[row]   ? 0
                                                               : colourNames[1] == colours[row] ? 1
                                                                                                : 2)
                                            : -1;
                // Sizes 1 and 2 are the categories "1" and "2", at indices 0 and 1.
                const std::array<int, 3> key{colour, c.size ? static_cast<int>(sizes[row]) - 1 : -1,
                                             c.label ? (labels[row] == "y" ? 0 : 1) : -1};
                std::size_t g = 0;
                while (g < keys.size() && keys[g] != key) ++g;
                if (g == keys.size()) {
                    keys.push_back(key);
                    members.emplace_back();
                }
                members[g].push_back(row);
            }
            const std::vector<MarkersCommand> markers = scene.markers();
            ASSERT_EQ(markers.size(), keys.size()) << c.name << ", " << unused;
            for (std::size_t g = 0; g < keys.size(); ++g) {
                std::vector<PointF> want;
                for (const std::size_t row : members[g]) want.push_back(positions[row]);
                EXPECT_EQ(markers[g].positions, want) << c.name << ", " << unused << ", group " << g;
                const auto [colour, size, label] = keys[g];
                // A contiguous colour gives each position its own fill, while a bin colour or no
                // colour gives the command one.
                const std::size_t fills = c.contiguousColour ? members[g].size() : 1;
                ASSERT_EQ(markers[g].fills.size(), fills) << c.name << ", " << unused << ", group " << g;
                if (c.contiguousColour) {
                    for (std::size_t i = 0; i < fills; ++i) {
                        const double t = heat[members[g][i]] / 99;
                        EXPECT_EQ(markers[g].fills[i].r, static_cast<std::uint8_t>(std::lround(255 * t)));
                    }
                } else if (colour >= 0) {
                    EXPECT_EQ(markers[g].fills[0], colourValues[static_cast<std::size_t>(colour)]);
                }
                if (size >= 0) {
                    EXPECT_EQ(markers[g].sizes, std::vector<float>{sizeValues[static_cast<std::size_t>(size)]});
                }
                if (label >= 0) {
                    EXPECT_EQ(markers[g].shape, shapes[static_cast<std::size_t>(label)]);
                }
            }
        }
    }
}

TEST(ScatterLayer, ContiguousMappingsGiveOneEntryPerPosition) {
    const std::vector<double> xs{0, 1, 2, 3};
    const std::vector<double> ys{0, 0, 0, 0};
    // Heat spans 0..10, so 0, 10, 5, 10 give black, white, grey and white, with grey = round(255 *
    // 0.5) = 128.
    const std::vector<double> heat{0, 10, 5, 10};
    const std::vector<double> sizes{1, 2, 1, 1};
    Scene scene(xs, ys, {numbers(heat), numbers(sizes)});
    scene.layer.scatterMapping.colorMapping = ColorMappingSpec{"contiguous", {}, {}, "#000000", "#ffffff"};
    scene.layer.scatterMapping.sizeMapping = SizeMappingSpec{"contiguous", {}, {}, 3, 12};
    scene.bound.colorField = 2;
    const Color black{0, 0, 0, 255};
    const Color white{255, 255, 255, 255};
    const Color grey{128, 128, 128, 255};

    std::vector<MarkersCommand> markers = scene.markers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].fills, (std::vector<Color>{black, white, grey, white}));
    // With no size field bound, the command gets a single size.
    EXPECT_EQ(markers[0].sizes, std::vector<float>{12});

    scene.bound.sizeField = 3;
    markers = scene.markers();
    ASSERT_EQ(markers.size(), 1u);
    // Contiguous sizes go from the smallest value, 1 → 3, to the largest, 2 → 12.
    EXPECT_EQ(markers[0].sizes, (std::vector<float>{3, 12, 3, 3}));

    // Binning sizes splits the rows into size 1 (rows 0, 2, 3) and size 2 (row 1), while the
    // contiguous colours keep one fill per position.
    scene.layer.scatterMapping.sizeMapping = SizeMappingSpec{"bins", {"1", "2"}, {4, 8}, 3, 12};
    markers = scene.markers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].positions.size(), 3u);
    // Row 3 is still white inside the size-1 group, so the colour range spans the whole column and
    // not each group.
    EXPECT_EQ(markers[0].fills, (std::vector<Color>{black, grey, white}));
    EXPECT_EQ(markers[0].sizes, std::vector<float>{4});
    EXPECT_EQ(markers[1].fills, std::vector<Color>{white});
    EXPECT_EQ(markers[1].sizes, std::vector<float>{8});
}

TEST(ScatterLayer, EmptyDatasetGivesNoMarkers) {
    const std::vector<double> none;
    // Zero rows: resolve returns before any style is parsed, yet zIndex still passes through.
    Scene scene(none, none);
    scene.layer.scatterStyle.fillColor = "bad";  // never parsed
    const ResolvedLayer layer = scene.resolve();
    EXPECT_EQ(layer.zIndex, 3);
    EXPECT_TRUE(std::get<ScatterGeometry>(layer.geometry).markers.empty());
}

TEST(ScatterLayer, FailuresInTheOrderOfTheSteps) {
    const std::vector<double> two{1, 2};
    const std::vector<double> three{1, 2, 3};
    // Two rows like the defaults, so only the NaN, and not the row count, is wrong.
    const std::vector<double> withNaN{1, std::numeric_limits<double>::quiet_NaN()};
    const std::vector<std::string> texts{"a", "b"};
    const std::vector<int> twoInts{1, 2};
    const bool twoBools[] = {true, false};
    struct Case {
        const char* name;
        std::function<void(Scene&)> edit;
        std::string message;
    };
    const std::string at = " at '" + kLayer + "'";
    // Each case adds a later failure to an earlier one, so the expected message shows which step
    // is checked first.
    const Case cases[] = {
        {"dataset index", [](Scene& s) { s.bound.datasetIndex = 1; },
         "scatter dataset index out of range at " + kLayer},
        {"field index", [](Scene& s) { s.bound.yField = 2; }, "scatter x/y field index out of range at " + kLayer},
        {"x not numeric", [&](Scene& s) { s.ir.datasets[0].fields[0] = strings(texts); },
         "scatter x/y fields must be numeric" + at},
        {"non-finite x before the count", [&](Scene& s) {
             s.ir.datasets[0].fields[0] = numbers(withNaN);
             s.ir.datasets[0].fields[1] = numbers(three);
         },
         "non-finite numeric value at '" + kLayer + ".mapping.x.field'"},
        {"non-finite y before the style", [&](Scene& s) {
             s.ir.datasets[0].fields[1] = numbers(withNaN);
             s.layer.scatterStyle.markerShape = "star";
         },
         "non-finite numeric value at '" + kLayer + ".mapping.y.field'"},
        {"non-finite x before non-finite y", [&](Scene& s) {
             s.ir.datasets[0].fields[0] = numbers(withNaN);
             s.ir.datasets[0].fields[1] = numbers(withNaN);
         },
         "non-finite numeric value at '" + kLayer + ".mapping.x.field'"},
        {"non-finite x of doubles before y of another type", [&](Scene& s) {
             s.ir.datasets[0].fields[0] = numbers(withNaN);
             s.ir.datasets[0].fields[1] = viewOf<int>(twoInts, DataKind::Number);
         },
         "non-finite numeric value at '" + kLayer + ".mapping.x.field'"},
        {"unsupported y type after finite doubles", [&](Scene& s) {
             // The view claims the Number kind, so the kind check passes, and the bool element
             // type is rejected only when the values are read.
             s.ir.datasets[0].fields[1] = viewOf<bool>(twoBools, DataKind::Number);
         },
         "unsupported numeric field type at '" + kLayer + ".mapping.y.field'"},
        {"count", [&](Scene& s) { s.ir.datasets[0].fields[1] = numbers(three); },
         "scatter x/y field size mismatch" + at},
        {"shape before colours", [](Scene& s) {
             s.layer.scatterStyle.markerShape = "star";
             s.layer.scatterStyle.fillColor = "bad";
         },
         "unsupported marker shape 'star' at '" + kLayer + ".style.markerShape'"},
        {"fill before stroke", [](Scene& s) {
             s.layer.scatterStyle.fillColor = "#12";
             s.layer.scatterStyle.strokeColor = "bad";
         },
         "'" + kLayer + ".style.fillColor' color must be '#RRGGBB' or '#RRGGBBAA' (got '#12')"},
        {"stroke", [](Scene& s) { s.layer.scatterStyle.strokeColor = "bad"; },
         "'" + kLayer + ".style.strokeColor' color must start with '#'"},
        {"non-finite x before a failing mapping", [&](Scene& s) {
             s.ir.datasets[0].fields[0] = numbers(withNaN);
             s.bound.colorField = 9;
         },
         "non-finite numeric value at '" + kLayer + ".mapping.x.field'"},
        {"non-finite y before a failing colour lookup", [&](Scene& s) {
             s.ir.datasets[0].fields[1] = numbers(withNaN);
             s.ir.datasets[0].fields.push_back(strings(texts));
             s.bound.colorField = 2;
             s.layer.scatterMapping.colorMapping = ColorMappingSpec{"bins", {"a"}, {"#000000"}, "", ""};
         },
         "non-finite numeric value at '" + kLayer + ".mapping.y.field'"},
        {"stroke before a failing colour lookup", [&](Scene& s) {
             s.layer.scatterStyle.strokeColor = "bad";
             s.ir.datasets[0].fields.push_back(strings(texts));
             s.bound.colorField = 2;
             s.layer.scatterMapping.colorMapping = ColorMappingSpec{"bins", {"a"}, {"#000000"}, "", ""};
         },
         "'" + kLayer + ".style.strokeColor' color must start with '#'"},
        {"colour lookup", [&](Scene& s) {
             s.ir.datasets[0].fields.push_back(strings(texts));
             s.bound.colorField = 2;
             s.layer.scatterMapping.colorMapping = ColorMappingSpec{"bins", {"a"}, {"#000000"}, "", ""};
         },
         "value 'b' at row 1 does not match any string bin category at '" + kLayer +
             ".mapping.color.colorMapping-scatter'"},
        {"negative marker size before the mappings", [](Scene& s) {
             s.layer.scatterStyle.markerSize = -1;
             s.bound.colorField = 9;
         },
         "scatter marker size must be non-negative at '" + kLayer + ".style.markerSize'"},
        {"colour before size", [](Scene& s) {
             s.bound.colorField = 9;
             s.bound.sizeField = 9;
         },
         "scatter color field index out of range" + at},
        {"size before label", [](Scene& s) {
             s.bound.sizeField = 9;
             s.bound.labelField = 9;
         },
         "scatter size field index out of range" + at},
        {"label", [](Scene& s) { s.bound.labelField = 9; }, "scatter label field index out of range" + at},
        {"mean shape before its colours", [](Scene& s) {
             s.layer.scatterStats = ScatterStatsSpec{true, "star", "bad", "bad", 1, 1};
         },
         "unsupported marker shape 'star' at '" + kLayer + ".stats.meanPointShape'"},
        {"mean stroke before its fill", [](Scene& s) {
             s.layer.scatterStats = ScatterStatsSpec{true, "circle", "bad", "#1", 1, 1};
         },
         "'" + kLayer + ".stats.meanPointStrokeColor' color must be '#RRGGBB' or '#RRGGBBAA' (got '#1')"},
        {"mean fill", [](Scene& s) {
             s.layer.scatterStats = ScatterStatsSpec{true, "circle", "bad", "#000000", 1, 1};
         },
         "'" + kLayer + ".stats.meanPointColor' color must start with '#'"},
    };
    for (const Case& c : cases) {
        Scene scene(two, two);
        c.edit(scene);
        // Stays in place when resolve returns normally, so a case that should fail but doesn't
        // shows up as a mismatch.
        std::string message = "(no failure)";
        try {
            scene.resolve();
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        EXPECT_EQ(message, "resolvePlotIR: " + c.message) << c.name;
    }
}

TEST(ScatterLayer, NaNMarkerSizePassesTheSignCheck) {
    const std::vector<double> one{1};
    Scene scene(one, one);
    // NaN is not less than zero, so the non-negative check lets it through and it becomes the
    // marker's size unchanged.
    scene.layer.scatterStyle.markerSize = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(scene.markers()[0].sizes[0]));
}

}  // namespace
