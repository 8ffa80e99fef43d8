/*
 * Checks how resolvePanel turns a panel spec, a grid cell and bound layers into a ResolvedPanel.
 * The cell becomes the clip and background rect, and padding plus an optional title band shrink it
 * to the content area. Drawn axis lines inset the data clip, and layers are ordered by zIndex. The
 * Bound fixture supplies the dataset and BoundLayer records that makeBoundLayerMap indexes, all
 * for panel index 2. failure turns a thrown runtime_error into its message so bad specs can be
 * compared by text.
 */
#include "plot/resolve/resolve_panel.h"

#include "plot/resolve/axis_domain.h"
#include "plot/resolve/axis_measure.h"
#include "plot/bind/plot_state.h"
#include "text/stb_text_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

Kestrin::StbTextEngine engineWithDefaultFont() {
    Kestrin::StbTextEngine engine;
    engine.registerFont("Default", KESTRIN_TEST_TTF, 400, FontStyle::Normal);
    return engine;
}

// Every test resolves into this cell; with the padding of barePanel the content area is {25, 41,
// 388, 276}.
const RectF cell{20, 30, 400, 300};

// Hidden axes and no layers: the data area is the content area.
PanelSpec barePanel() {
    PanelSpec panel;
    // Read as left, right, top, bottom: 20 + 5 = 25, 30 + 11 = 41, 400 - 5 - 7 = 388 and 300 - 11
    // - 13 = 276 give the expected data clip.
    panel.padding = {5, 7, 11, 13};
    for (AxisSpec* axis : {&panel.xAxis, &panel.yAxis, &panel.xSecondary, &panel.ySecondary}) axis->visible = false;
    panel.layers.clear();
    return panel;
}

// Two numeric columns of three rows in dataset 0, and layers of panel 2 bound
// to them at the given layer positions and zIndex values.
struct Bound {
    std::vector<double> x{1, 2, 3};
    std::vector<double> y{4, 5, 6};
    PlotState views;
    BoundIR ir;

    // Records a layer that takes x from column 0 and y from column 1 of dataset 0; panelIndex 2
    // matches the index that failure and the ordering test pass to resolvePanel.
    void addLayer(std::uint32_t layerIndex, std::int32_t zIndex) {
        BoundLayer layer;
        layer.panelIndex = 2;
        layer.layerIndex = layerIndex;
        layer.zIndex = zIndex;
        layer.opacity = 0.1f * static_cast<float>(layerIndex + 1);  // tells the layers apart
        layer.xField = 0;
        layer.yField = 1;
        ir.layers.push_back(layer);
    }

    Bound() {
        views.withData("d.x", x);
        views.withData("d.y", y);
        // Dataset 0 holds a row count of 3 and the two column views registered just above, in
        // field order x then y.
        ir.datasets.push_back({3, {views.datasets.at({"d", "x"}), views.datasets.at({"d", "y"})}});
    }
};

LayerSpec scatterLayer() {
    LayerSpec layer;
    layer.type = "scatter";
    layer.dataset = "d";
    layer.scatterMapping.xField = "x";
    layer.scatterMapping.yField = "y";
    return layer;
}

// Resolves at panel index 2 so error paths read 'panels[2]', and returns the runtime_error
// message, or "no failure" when nothing throws.
std::string failure(const PanelSpec& panel, const Bound& bound) {
    const Kestrin::StbTextEngine engine = engineWithDefaultFont();
    try {
        (void)resolvePanel(panel, 2, cell, makeBoundLayerMap(bound.ir), bound.ir, &engine);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

TEST(ResolvePanel, ContentInsideThePaddingBelowTheTitle) {
    const Kestrin::StbTextEngine engine = engineWithDefaultFont();
    const BoundIR none;
    PanelSpec panel = barePanel();
    const ResolvedPanel bare = resolvePanel(panel, 0, cell, {}, none, &engine);
    EXPECT_EQ(bare.clipRect, cell);
    EXPECT_EQ(bare.background.rect, cell);
    EXPECT_FALSE(bare.title);
    // Hidden axes take no room, so the data clip is exactly the content area inside the padding.
    EXPECT_EQ(bare.dataClipRect, (RectF{25, 41, 388, 276}));

    panel.title.visible = true;  // box height 24 from the defaults
    panel.title.text = "Panel";
    const ResolvedPanel titled = resolvePanel(panel, 0, cell, {}, none, &engine);
    ASSERT_TRUE(titled.title);
    EXPECT_EQ(titled.title->box.y, 41);
    EXPECT_EQ(titled.title->box.height, 24);
    // The 24-high title band sits at the content top, moving the data clip down from 41 to 65 and
    // shrinking its height from 276 to 252.
    EXPECT_EQ(titled.dataClipRect, (RectF{25, 65, 388, 252}));
}

TEST(ResolvePanel, DataClipIsInsetByHalfOfEachDrawnAxisLine) {
    const Kestrin::StbTextEngine engine = engineWithDefaultFont();
    const BoundIR none;
    PanelSpec panel = barePanel();
    for (AxisSpec* axis : {&panel.xAxis, &panel.yAxis}) {
        axis->visible = true;
        axis->lineWidth = 2;
        axis->tickLineVisible = false;
        axis->grid = false;
        axis->tickLabel.visible = false;
        axis->title.visible = false;
    }
    const ResolvedPanel resolved = resolvePanel(panel, 0, cell, {}, none, &engine);
    const PanelDomains domains = resolvePanelDomains(panel, 0, {}, none);
    // The data rect is computed from the same padded content area, so the expected clip can be
    // derived from it.
    const RectF data = resolveDataRect(panel, 0, domains, RectF{25, 41, 388, 276}, &engine, 0);
    // Half of lineWidth 2 is 1: the left edge moves right by 1 and the bottom edge up by 1, while
    // the top and right edges stay put.
    EXPECT_EQ(resolved.dataClipRect, (RectF{data.x + 1, data.y, data.width - 1, data.height - 1}));
    EXPECT_TRUE(resolved.xAxis.axisLine);
    // Secondary axes stay hidden from barePanel, so only the primary axes yield an axis line.
    EXPECT_FALSE(resolved.xSecondary.axisLine);
}

TEST(ResolvePanel, LayersComeInZIndexOrderThenLayerOrder) {
    Bound bound;
    PanelSpec panel = barePanel();
    panel.layers = {scatterLayer(), scatterLayer(), scatterLayer(), scatterLayer()};
    panel.layers[3].visible = false;
    // zIndex values 1, 0, 1 and -5: ordering by zIndex, ties by layer position, gives layers 1, 0,
    // 2, told apart by their opacities 0.2, 0.1 and 0.3.
    bound.addLayer(0, 1);
    bound.addLayer(1, 0);
    bound.addLayer(2, 1);
    bound.addLayer(3, -5);  // invisible: adds nothing
    const Kestrin::StbTextEngine engine = engineWithDefaultFont();
    const ResolvedPanel resolved = resolvePanel(panel, 2, cell, makeBoundLayerMap(bound.ir), bound.ir, &engine);
    std::vector<float> opacities;
    std::vector<std::int32_t> zIndices;
    for (const ResolvedLayer& layer : resolved.layers) {
        opacities.push_back(layer.opacity);
        zIndices.push_back(layer.zIndex);
        // Every resolved layer carries the same first geometry alternative, as all four are
        // scatter layers.
        EXPECT_EQ(layer.geometry.index(), 0u);
    }
    EXPECT_EQ(opacities, (std::vector<float>{0.2f, 0.1f, 0.3f}));  // layers 1, 0, 2
    EXPECT_EQ(zIndices, (std::vector<std::int32_t>{0, 1, 1}));
}

TEST(ResolvePanel, RefusesWithTheLocationOfTheFault) {
    struct Case {
        const char* name;
        std::function<void(PanelSpec&, Bound&)> change;
        std::string message;
    };
    // Each case edits a fresh bare panel and fixture; padding.left 393 plus the right padding 7
    // uses the whole 400 width of the cell.
    const Case cases[] = {
        {"negative padding", [](PanelSpec& p, Bound&) { p.padding.top = -1; },
         "resolvePlotIR: panel padding must be non-negative at 'panels[2]'"},
        {"padding fills the cell", [](PanelSpec& p, Bound&) { p.padding.left = 393; },
         "resolvePlotIR: panel padding leaves no content space at 'panels[2]'"},
        {"title fills the content",
         [](PanelSpec& p, Bound&) {
             p.title.visible = true;
             // 276 equals the content height left by the padding, so the title leaves zero height
             // for axes and data.
             p.title.box.height = 276;
         },
         "resolvePlotIR: panel title and padding leave no axis/data space at 'panels[2]'"},
        {"null x role",
         [](PanelSpec& p, Bound& b) {
             p.layers = {scatterLayer()};
             b.addLayer(0, 0);
             b.ir.layers[0].xAxisRole = AxisRole::None;
         },
         "resolvePlotIR: axis role cannot be 'null' at 'panels[2].layers[0].axisData.x'"},
        {"unsupported type",
         [](PanelSpec& p, Bound& b) {
             p.layers = {scatterLayer()};
             // The message quotes the type exactly as given.
             p.layers[0].type = " Line\x01";
             b.addLayer(0, 0);
         },
         "resolvePlotIR: unsupported layer type ' Line\x01' at 'panels[2].layers[0].type'"},
        {"type and kind disagree",
         [](PanelSpec& p, Bound& b) {
             p.layers = {scatterLayer()};
             // Leading and trailing spaces and upper case are accepted here, and the type
             // differing from the scatter mapping does not make resolution throw.
             p.layers[0].type = " HISTOGRAM ";
             b.addLayer(0, 0);
         },
         "no failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelSpec panel = barePanel();
        Bound bound;
        c.change(panel, bound);
        EXPECT_EQ(failure(panel, bound), c.message);
    }
}

}  // namespace
