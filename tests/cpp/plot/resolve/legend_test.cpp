/*
 * Tests layoutLegend, which measures each legend element into a row of icon plus optional label
 * and sizes the legend from its padding, row heights and gaps. It also tests placeLegends, which
 * positions the laid-out legends right-aligned in an area by placement group and then places each
 * row's icon and label in figure coordinates. The Placement helper lays out every legend with its
 * index first, and keeps one optional result per legend for placeLegends to fill. Other tests fix
 * the order of spec checks, and show that a hidden label and an icon-only legend need no text
 * engine.
 */
#include "plot/resolve/legend.h"

#include "../../message_of.h"
#include "plot_text_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using plottext::engine;
using plottext::layoutOf;
using testerrors::messageOf;

// A labelled element with every other field left at its default: icon size 24 and label gap 12, as
// later expectations show.
LegendElementSpec element(const std::string& label) {
    LegendElementSpec e;
    e.label.text = label;  // visible, box height 40 by default
    return e;
}

// An element with only an icon. Its row is the icon size squared, and it needs no text
// measurement.
LegendElementSpec iconOnly(float iconSize) {
    LegendElementSpec e;
    e.label.visible = false;
    e.iconSize = iconSize;
    return e;
}

// The index is echoed as legendIndex and used in error paths such as 'figure.legends[2]'.
LaidOutLegend layout(const LegendSpec& legend, std::uint64_t index = 0) {
    return layoutLegend(legend, index, &engine());
}

// With no elements, the size is just the padding: 8 + 8 each way.
TEST(LayoutLegend, EmptyLegendIsItsPadding) {
    const LaidOutLegend laidOut = layout(LegendSpec{}, 4);  // padding 8 on every side
    EXPECT_EQ(laidOut.legendIndex, 4u);
    EXPECT_EQ(laidOut.width, 16);
    EXPECT_EQ(laidOut.height, 16);
    EXPECT_TRUE(laidOut.entries.empty());
}

// Padding is {left, right, top, bottom}, as the width and height sums below show.
TEST(LayoutLegend, RowsOfIconAndLabel) {
    LegendSpec legend;
    legend.padding = {8, 6, 5, 3};
    legend.gap = 12;
    legend.legendElements = {element("Revenue"), iconOnly(24)};
    legend.legendElements[0].iconColor = "#102030";
    legend.legendElements[0].iconShape = "Diamond";
    legend.legendElements[0].labelGap = 10;
    const float labelWidth = layoutOf(legend.legendElements[0].label).width;

    const LaidOutLegend laidOut = layout(legend, 1);
    ASSERT_EQ(laidOut.entries.size(), 2u);
    const LegendEntry& labelled = laidOut.entries[0];
    // The row width is label width plus label gap plus icon size. The row height is the larger of
    // the label box height and the icon size.
    EXPECT_EQ(labelled.rowWidth, (labelWidth + 10) + 24);
    EXPECT_EQ(labelled.rowHeight, 40);  // the label's box height beats the icon's 24
    // The icon command carries the colour as both fill and stroke, at full alpha. Its positions
    // stay empty until placement fills them.
    MarkersCommand icon;
    icon.shape = MarkerShape::Diamond;
    icon.positions = {};
    icon.fills = {Color{0x10, 0x20, 0x30, 255}};
    icon.stroke = Color{0x10, 0x20, 0x30, 255};
    icon.sizes = {24};
    icon.strokeWidth = 0;
    EXPECT_EQ(labelled.icon, icon);
    EXPECT_EQ(labelled.iconBox, (RectF{0, 0, 24, 24}));
    ASSERT_TRUE(labelled.label);
    EXPECT_EQ(labelled.label->text, "Revenue");
    EXPECT_EQ(labelled.label->box, (RectF{0, 0, labelWidth, 40}));
    EXPECT_EQ(labelled.label->vAlign, VAlign::Middle);
    EXPECT_EQ(labelled.label->fontWeight, 700);

    const LegendEntry& bare = laidOut.entries[1];
    EXPECT_FALSE(bare.label);
    EXPECT_EQ(bare.rowWidth, 24);
    EXPECT_EQ(bare.rowHeight, 24);

    // The width is the widest row plus left and right padding. The height adds each row and one
    // gap between neighbouring rows: 5 + 40 + 12 + 24 + 3.
    EXPECT_EQ(laidOut.width, (8 + ((labelWidth + 10) + 24)) + 6.0f);
    EXPECT_EQ(laidOut.height, 5 + 40 + 12 + 24 + 3);
}

// An explicit icon box sets the row's icon area without resizing the drawn marker. The label keeps
// its own explicit x, y and width, and its height is measured in Auto mode.
TEST(LayoutLegend, IconBoxSizesTheIconRowAndLabelMeasuresFromItsOwnBox) {
    LegendSpec legend;
    legend.legendElements = {element("Cost")};
    LegendElementSpec& e = legend.legendElements[0];
    e.iconBox = BoxSpec{.x = 300, .y = 40, .width = 30, .height = 50};
    e.label.box = BoxSpec{.x = 7, .y = 9, .width = 20};
    e.label.heightMode = TextBoxSizeMode::Auto;
    const LaidOutLegend laidOut = layout(legend);
    const LegendEntry& entry = laidOut.entries.at(0);
    EXPECT_EQ(entry.iconBox, (RectF{300, 40, 30, 50}));
    EXPECT_EQ(entry.icon.sizes, std::vector<float>{24});  // the icon size, not the box
    // Row width = label width 20 + default gap 12 + icon box width 30. Row height is the icon
    // box's 50 because it is taller than the label.
    EXPECT_EQ(entry.rowWidth, (20 + 12) + 30.0f);
    EXPECT_EQ(entry.rowHeight, 50);
    ASSERT_TRUE(entry.label);
    EXPECT_EQ(entry.label->box, (RectF{7, 9, 20, layoutOf(e.label).height}));
}

// Explicit legend box width/height replace the measured size, even when the content would be
// wider.
TEST(LayoutLegend, ExplicitBoxSizesWinOverTheRows) {
    LegendSpec legend;
    legend.legendElements = {element("A long label for a narrow legend")};
    legend.box.width = 10;
    legend.box.height = 12.5f;
    const LaidOutLegend laidOut = layout(legend);
    EXPECT_EQ(laidOut.width, 10);
    EXPECT_EQ(laidOut.height, 12.5f);
}

// NaN padding is not rejected by the non-negative check and flows straight into the width, while
// the height stays 16.
TEST(LayoutLegend, NaNPaddingPassesAndStaysAFloat) {
    LegendSpec legend;
    legend.padding.left = std::numeric_limits<float>::quiet_NaN();
    const LaidOutLegend laidOut = layout(legend);
    EXPECT_TRUE(std::isnan(laidOut.width));
    EXPECT_EQ(laidOut.height, 16);
}

// Each case injects two faults into element 1 of legend 2, and the message names only the earlier
// check. Legend padding and gap come first. Then, per element: icon size, label gap, icon box,
// icon colour, shape, label measurement, label colour and vAlign. The legend box size is checked
// last.
TEST(LayoutLegend, ChecksRunInOrderAndNameTheirPlace) {
    struct Case {
        const char* name;
        void (*edit)(LegendSpec&);
        std::string message;
    };
    const std::string e1 = "figure.legends[2].legendElements[1]";
    const Case cases[] = {
        {"padding", [](LegendSpec& l) { l.padding.bottom = -1; },
         "resolvePlotIR: legend padding and gap must be non-negative at 'figure.legends[2]'"},
        {"gap before elements",
         [](LegendSpec& l) {
             l.gap = -1;
             l.legendElements[1].iconSize = -1;
         },
         "resolvePlotIR: legend padding and gap must be non-negative at 'figure.legends[2]'"},
        {"icon size before label gap",
         [](LegendSpec& l) {
             l.legendElements[1].iconSize = -1;
             l.legendElements[1].labelGap = -1;
         },
         "resolvePlotIR: 'figure.legends[2].legendElements[1].iconSize' must be non-negative"},
        {"label gap before icon box",
         [](LegendSpec& l) {
             l.legendElements[1].labelGap = -1;
             l.legendElements[1].iconBox.width = -1;
         },
         "resolvePlotIR: 'figure.legends[2].legendElements[1].labelGap' must be non-negative"},
        {"icon box height", [](LegendSpec& l) { l.legendElements[1].iconBox.height = -2; },
         "resolvePlotIR: 'figure.legends[2].legendElements[1].iconBox' width/height must be non-negative"},
        {"icon colour before shape",
         [](LegendSpec& l) {
             l.legendElements[1].iconColor = "#12";
             l.legendElements[1].iconShape = "star";
         },
         "resolvePlotIR: 'figure.legends[2].legendElements[1].iconColor' color must be '#RRGGBB' or '#RRGGBBAA' "
         "(got '#12')"},
        {"icon shape before label",
         [](LegendSpec& l) {
             l.legendElements[1].iconShape = "star";
             l.legendElements[1].label.box.width = -1;
         },
         "resolvePlotIR: unsupported marker shape 'star' at 'figure.legends[2].legendElements[1].iconShape'"},
        {"label measurement before its colour",
         [](LegendSpec& l) {
             l.legendElements[1].label.box.width = -1;
             l.legendElements[1].label.color = "";
         },
         "resolvePlotIR: text box size must be non-negative at "
         "'figure.legends[2].legendElements[1].label.box.width'"},
        {"label colour", [](LegendSpec& l) { l.legendElements[1].label.color = ""; },
         "resolvePlotIR: 'figure.legends[2].legendElements[1].label.color' color must not be empty"},
        {"label vertical align", [](LegendSpec& l) { l.legendElements[1].label.vAlign = "low"; },
         "resolvePlotIR: unsupported vertical align 'low' at 'figure.legends[2].legendElements[1].label.vAlign'"},
        {"legend size last",
         [](LegendSpec& l) { l.box.height = -1; },
         "resolvePlotIR: legend box width/height must be non-negative"},
        {"hidden label is not looked at",
         [](LegendSpec& l) {
             // A hidden label's bad colour is skipped, so only the legend box error remains.
             l.legendElements[1].label.visible = false;
             l.legendElements[1].label.color = "";
             l.box.width = -3;
         },
         "resolvePlotIR: legend box width/height must be non-negative"},
    };
    for (const Case& c : cases) {
        LegendSpec legend;
        legend.legendElements = {element("first"), element("second")};
        c.edit(legend);
        EXPECT_EQ(messageOf([&] { layoutLegend(legend, 2, &engine()); }), c.message) << c.name;
    }
    LegendSpec labelled;
    labelled.legendElements = {element("first")};
    // A visible label needs the engine, and the error names the label's path.
    EXPECT_EQ(messageOf([&] { layoutLegend(labelled, 0, nullptr); }),
              "resolvePlotIR: 'figure.legends[0].legendElements[0].label' requires text measurement but no text "
              "engine is set");
    LegendSpec iconsOnly;
    iconsOnly.legendElements = {iconOnly(5)};
    // Icon-only elements need no engine: 8 padding + icon 5 + 8 padding.
    EXPECT_EQ(layoutLegend(iconsOnly, 0, nullptr).height, 8 + 5 + 8.0f);
}

// A legend of a given size and nothing inside, for placement.
LegendSpec sizedLegend(float width, float height, LegendPlacement placement, bool overlay = true) {
    // Gives the legend an explicit box size and no elements, so its laid-out size is exactly width
    // by height.
    LegendSpec legend;
    legend.visible = true;
    legend.overlay = overlay;
    legend.placement = placement;
    legend.box.width = width;
    legend.box.height = height;
    return legend;
}

// Holds the spec that placeLegends reads, the laid-out legends in spec order, and one optional
// result per legend. Results left empty mean not placed, or not yet placed.
struct Placement {
    PlotSpec spec;
    std::vector<LaidOutLegend> laidOut;
    std::vector<std::optional<ResolvedLegend>> results;

    explicit Placement(std::vector<LegendSpec> legends) {
        spec.figure.legends = std::move(legends);
        for (std::size_t i = 0; i < spec.figure.legends.size(); ++i) {
            laidOut.push_back(layoutLegend(spec.figure.legends[i], i, &engine()));
        }
        // Results must match laidOut in size, because placeLegends writes each legend's result at
        // its own index.
        results.resize(laidOut.size());
    }

    // Only legends whose overlay flag equals overlay are placed. Other results are left as they
    // were.
    void place(bool overlay, const RectF& area) { placeLegends(laidOut, spec, results, overlay, area); }

    std::optional<RectF> rect(std::size_t i) const {
        if (!results.at(i)) return std::nullopt;
        return results[i]->background.rect;
    }
};

// The area's right edge is 700 and its bottom is 350.
const RectF kArea{500, 50, 200, 300};

// Legends in each group stack in spec order. Top starts at the area top, Center is centred as a
// block, and Bottom ends at the area bottom. Every legend's right edge meets the area's right
// edge.
TEST(PlaceLegends, GroupsStartAtTheTopMiddleAndBottomFlushRight) {
    Placement p({sizedLegend(80, 60, LegendPlacement::Bottom), sizedLegend(100, 40, LegendPlacement::Center),
                 sizedLegend(120, 30, LegendPlacement::Top), sizedLegend(90, 60, LegendPlacement::Center),
                 sizedLegend(70, 20, LegendPlacement::Top)});
    p.place(true, kArea);
    const float right = kArea.x + kArea.width;
    EXPECT_EQ(p.rect(2), (RectF{right - 120, 50, 120, 30}));
    // The second Top legend follows the first: 50 + 30 = 80.
    EXPECT_EQ(p.rect(4), (RectF{right - 70, 50 + 30, 70, 20}));
    EXPECT_EQ(p.rect(1), (RectF{right - 100, 150, 100, 40}));  // (300 - 100) * 0.5 + 50
    // The Center block is 40 + 60 = 100 tall, so legend 3 follows legend 1 at 150 + 40 = 190.
    EXPECT_EQ(p.rect(3), (RectF{right - 90, 190, 90, 60}));
    EXPECT_EQ(p.rect(0), (RectF{right - 80, 290, 80, 60}));  // (300 - 60) + 50
}

TEST(PlaceLegends, OnlyLegendsOfTheGivenKindArePlaced) {
    Placement p({sizedLegend(80, 60, LegendPlacement::Top, false), sizedLegend(50, 70, LegendPlacement::Top, true)});
    p.place(false, RectF{900, 10, 100, 500});
    // The non-overlay legend sits flush right in its own area: 1000 - 80 = 920.
    EXPECT_EQ(p.rect(0), (RectF{920, 10, 80, 60}));
    EXPECT_FALSE(p.results[1]);
    // Placing overlays afterwards leaves the earlier non-overlay result untouched.
    p.place(true, kArea);
    EXPECT_EQ(p.rect(0), (RectF{920, 10, 80, 60}));
    EXPECT_EQ(p.rect(1), (RectF{650, 50, 50, 70}));
}

TEST(PlaceLegends, GroupWithoutHeightIsNotPlaced) {
    LegendSpec flat;
    flat.padding = {8, 8, 0, 0};
    flat.background = "not a colour";
    Placement p({flat, flat, sizedLegend(10, 10, LegendPlacement::Bottom)});
    // Zero top and bottom padding and no rows give a height of 0. A group of such legends is
    // skipped, and their invalid background is never parsed, so nothing throws.
    EXPECT_EQ(p.laidOut[0].height, 0);
    p.place(true, kArea);
    EXPECT_FALSE(p.results[0]);
    EXPECT_FALSE(p.results[1]);
    EXPECT_TRUE(p.results[2]);
}

// Two Top legends, 100 + 50 tall, exceed the 120-tall area. Pinning one legend's y is not enough.
TEST(PlaceLegends, StackTallerThanTheAreaFailsUnlessEveryLegendHasItsOwnY) {
    std::vector<LegendSpec> legends{sizedLegend(50, 100, LegendPlacement::Top),
                                    sizedLegend(50, 50, LegendPlacement::Top)};
    const RectF area{0, 0, 200, 120};
    Placement failing(legends);
    failing.spec.figure.legends[0].box.y = 400;
    EXPECT_EQ(messageOf([&] { failing.place(true, area); }),
              "resolvePlotIR: stacked legends exceed their vertical placement area");
    // The failure comes before any result of the group is stored.
    EXPECT_FALSE(failing.results[0]);

    // Once every legend has its own y, the height check no longer applies. Each legend is drawn at
    // its own y, still right-aligned: 200 - 50 = 150.
    legends[0].box.y = 400;
    legends[1].box.y = 7;
    Placement pinned(legends);
    pinned.place(true, area);
    EXPECT_EQ(pinned.rect(0), (RectF{150, 400, 50, 100}));
    EXPECT_EQ(pinned.rect(1), (RectF{150, 7, 50, 50}));
}

TEST(PlaceLegends, RunningYAdvancesPastAPinnedLegend) {
    std::vector<LegendSpec> legends{sizedLegend(50, 30, LegendPlacement::Top),
                                    sizedLegend(50, 20, LegendPlacement::Top)};
    legends[0].box.y = 600;
    Placement p(legends);
    p.place(true, kArea);
    EXPECT_EQ(p.rect(0), (RectF{650, 600, 50, 30}));
    // The pinned legend is drawn at 600 but still takes its 30 from the running y, so the next
    // legend lands at 50 + 30 = 80.
    EXPECT_EQ(p.rect(1), (RectF{650, 80, 50, 20}));
}

TEST(PlaceLegends, WiderThanTheAreaFailsUnlessItHasItsOwnX) {
    std::vector<LegendSpec> legends{sizedLegend(200, 30, LegendPlacement::Top)};
    legends[0].background = "bad";  // the width check comes first
    const RectF area{0, 0, 150, 300};
    Placement failing(legends);
    EXPECT_EQ(messageOf([&] { failing.place(true, area); }),
              "resolvePlotIR: legend width exceeds its horizontal placement area");

    legends[0].background = "#ffffff";
    legends[0].box.x = 25;
    Placement pinned(legends);
    pinned.place(true, area);
    // An explicit x skips the width check and is used as is, even when the legend spills outside
    // the area.
    EXPECT_EQ(pinned.rect(0), (RectF{25, 0, 200, 30}));
}

TEST(PlaceLegends, BackgroundColoursAreParsedFillFirst) {
    std::vector<LegendSpec> legends{sizedLegend(20, 30, LegendPlacement::Bottom)};
    legends[0].background = "#zz0000";
    legends[0].borderColor = "";
    Placement p(legends);
    EXPECT_EQ(messageOf([&] { p.place(true, kArea); }),
              "resolvePlotIR: 'figure.legends[0].background' has invalid color '#zz0000'");
    // The fill colour is parsed before the border colour, so the border error appears only once
    // the fill is valid.
    p.spec.figure.legends[0].background = "#01020304";
    EXPECT_EQ(messageOf([&] { p.place(true, kArea); }),
              "resolvePlotIR: 'figure.legends[0].borderColor' color must not be empty");
    p.spec.figure.legends[0].borderColor = "#050607";
    p.spec.figure.legends[0].borderWidth = 2.5f;
    p.place(true, kArea);
    ASSERT_TRUE(p.results[0]);
    // A Bottom legend of 20 by 30 sits at 700 - 20 = 680 and 350 - 30 = 320. The fill keeps its
    // alpha of 4, and the six-digit border gets 255.
    EXPECT_EQ(p.results[0]->background,
              (BoxCommand{RectF{680, 320, 20, 30}, Color{1, 2, 3, 4}, Color{5, 6, 7, 255}, 2.5f}));
}

TEST(PlaceLegends, RowsCentreTheirIconAndLabel) {
    LegendSpec legend;
    legend.visible = true;
    legend.padding = {8, 6, 5, 3};
    legend.gap = 12;
    legend.legendElements = {element("Revenue"), iconOnly(10), element("Cost")};
    legend.legendElements[2].labelGap = 4;
    legend.legendElements[2].label.box.height = 16;
    Placement p({legend});
    const LaidOutLegend laidOut = p.laidOut[0];
    p.place(true, kArea);
    ASSERT_TRUE(p.results[0]);
    const ResolvedLegend& placed = *p.results[0];

    // The legend is right-aligned in the area and, as expected here, starts at the area top.
    const float x = (kArea.x + kArea.width) - laidOut.width;
    const float y = kArea.y;
    EXPECT_EQ(placed.background.rect, (RectF{x, y, laidOut.width, laidOut.height}));
    ASSERT_EQ(placed.icons.size(), 3u);
    ASSERT_EQ(placed.labels.size(), 2u);

    // The row cursor starts below the top padding.
    float cursor = y + 5;
    std::size_t label = 0;
    for (std::size_t j = 0; j < 3; ++j) {
        const LegendEntry& entry = laidOut.entries[j];
        const float iconW = entry.iconBox.width;
        const float iconH = entry.iconBox.height;
        const float iconX = x + 8;
        // The icon is centred vertically in its row, and its marker position is the centre of its
        // icon box. It starts after the left padding.
        const float iconY = (entry.rowHeight - iconH) * 0.5f + cursor;
        EXPECT_EQ(placed.icons[j].positions, (std::vector<PointF>{{iconX + iconW * 0.5f, iconY + iconH * 0.5f}}))
            << j;
        EXPECT_EQ(placed.icons[j].fills, entry.icon.fills);
        if (entry.label) {
            const RectF& measured = entry.label->box;
            // The label starts after the icon plus this element's label gap, and is centred in the
            // row by its measured height. For element 2, the row is max(16, 24) = 24, so the label
            // drops (24 - 16) / 2 = 4.
            const float labelX = (iconW + iconX) + legend.legendElements[j].labelGap;
            const float labelY = (entry.rowHeight - measured.height) * 0.5f + cursor;
            EXPECT_EQ(placed.labels[label].box, (RectF{labelX, labelY, measured.width, measured.height})) << j;
            EXPECT_EQ(placed.labels[label].text, entry.label->text);
            ++label;
        }
        // The gap of 12 is added only between rows, so after the last row the cursor plus bottom
        // padding 3 reaches the legend's bottom.
        cursor += entry.rowHeight;
        if (j < 2) cursor += 12;
    }
    EXPECT_EQ(cursor + 3, y + laidOut.height);
}

TEST(PlaceLegends, ExplicitIconAndLabelPositionsAreFigureCoordinates) {
    LegendSpec legend;
    legend.visible = true;
    legend.legendElements = {element("Revenue")};
    legend.legendElements[0].iconBox = BoxSpec{.x = 3, .y = 4};
    legend.legendElements[0].label.box.x = 11;
    legend.legendElements[0].label.box.y = 12;
    Placement p({legend});
    p.place(true, kArea);
    ASSERT_TRUE(p.results[0]);
    // Explicit icon and label positions are absolute figure coordinates, not offsets into the
    // legend. The default 24 icon at (3, 4) has its centre at (15, 16).
    EXPECT_EQ(p.results[0]->icons.at(0).positions, (std::vector<PointF>{{3 + 12.0f, 4 + 12.0f}}));
    EXPECT_EQ(p.results[0]->labels.at(0).box.x, 11);
    EXPECT_EQ(p.results[0]->labels.at(0).box.y, 12);
}

TEST(PlaceLegends, IconSitsCentredInItsRow) {
    // An icon of 24 in a row of 40 at cursor 100, legend x 500, padding left 8.
    LegendSpec legend;
    legend.visible = true;
    legend.padding = {8, 8, 8, 8};
    legend.legendElements = {element("Revenue")};
    legend.box = BoxSpec{.x = 500, .y = 92};
    Placement p({legend});
    p.place(true, kArea);
    ASSERT_TRUE(p.results[0]);
    // Row top 92 + 8 = 100. The icon top is 100 + (40 - 24) / 2 = 108, so its centre y is 120. The
    // icon x is 500 + 8 = 508, so its centre x is 520.
    EXPECT_EQ(p.results[0]->icons.at(0).positions, (std::vector<PointF>{{520, 120}}));
    // The label x is the icon's left 508 plus icon width 24 plus the default label gap 12.
    EXPECT_EQ(p.results[0]->labels.at(0).box.x, 24 + 508 + 12.0f);
}

}  // namespace
