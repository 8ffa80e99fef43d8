/*
 * Checks buildBoundIR, which validates a PlotSpec's datasets and layers against a map of column
 * views and produces a BoundIR: one bound dataset per declared dataset and a list of drawable
 * layers that refer to fields by index. Each case edits one valid Fixture. Error cases expect the
 * exact runtime_error text of the first fault, and skip cases expect the layer to be dropped
 * without an error. The remaining tests pin how field indices, histogram axis flags and z-order
 * sorting come out, identifying bound fields by comparing their data pointers with the test's own
 * vectors.
 */
#include "plot/bind/bound_ir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Column buffers shared by every case; because binding keeps the views' pointers, a bound field is
// recognised by comparing its data pointer with one of these vectors.
const std::vector<double> kThree{1, 2, 3};
const std::vector<double> kThreeMore{4, 5, 6};
const std::vector<double> kFour{1, 2, 3, 4};
const std::vector<double> kNone;
const std::vector<std::string> kNames{"p", "q", "r"};

// Makes a non-owning view whose element size and typeid come from T, with the kind given
// separately; the vector must outlive the view.
template <typename T>
DataView viewOf(const std::vector<T>& values, DataKind kind) {
    return DataView{values.data(), values.size(), sizeof(T), &typeid(T), kind};
}

DataView numbers(const std::vector<double>& values) { return viewOf(values, DataKind::Number); }
DataView strings(const std::vector<std::string>& values) { return viewOf(values, DataKind::String); }

// A scatter layer over x and y only; colour, size and label stay at their defaults.
LayerSpec scatter(const std::string& dataset, const std::string& x, const std::string& y) {
    LayerSpec layer;
    layer.type = "scatter";
    layer.dataset = dataset;
    layer.scatterMapping.xField = x;
    layer.scatterMapping.yField = y;
    return layer;
}

LayerSpec histogram(const std::string& dataset, const std::string& field) {
    LayerSpec layer;
    layer.type = "histogram";
    layer.dataset = dataset;
    layer.histogramMapping.dataField = field;
    return layer;
}

// Panels built here keep the default visibility, which binds; tests that need a hidden panel set
// it afterwards.
PanelSpec panelOf(std::vector<LayerSpec> layers) {
    PanelSpec panel;
    panel.layers = std::move(layers);
    return panel;
}

// Dataset "a" declares x, y (numbers) and s (string); x and y have three values.
// One panel holds one scatter layer of x against y.
struct Fixture {
    PlotSpec spec;
    DataViewMap views;

    // Field s is declared but given no view, so the baseline binds x and y only; cases use s as a
    // declared field without data.
    Fixture() {
        spec.datasets.push_back(DatasetSpec{"a", {{"x", DatasetFieldType::Number},
                                                  {"y", DatasetFieldType::Number},
                                                  {"s", DatasetFieldType::String}}});
        spec.panels.push_back(panelOf({scatter("a", "x", "y")}));
        views[{"a", "x"}] = numbers(kThree);
        views[{"a", "y"}] = numbers(kThreeMore);
    }

    // Edits through this reference change the spec that bindError or buildBoundIR later sees.
    LayerSpec& layer() { return spec.panels[0].layers[0]; }
};

// Returns the runtime_error text, or "bound" when binding succeeds; any other exception type
// escapes and fails the test.
std::string bindError(const Fixture& f) {
    try {
        buildBoundIR(f.spec, f.views);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "bound";
}

// The view bound for a layer's field, found again by its buffer.
const void* boundBuffer(const BoundIR& bound, const BoundLayer& layer, std::uint32_t field) {
    // at() throws on a bad index, so a wrong datasetIndex or field index fails the test instead of
    // reading past the vectors.
    return bound.datasets.at(layer.datasetIndex).fields.at(field).data;
}

// name becomes the test name, edit is applied to a fresh Fixture, and message must match the error
// text exactly.
struct ErrorCase {
    const char* name;
    std::function<void(Fixture&)> edit;
    std::string message;
};

class BindingErrors : public testing::TestWithParam<ErrorCase> {};

// Each case starts from the valid fixture, so the edit is the only fault unless it adds more on
// purpose to show which one is reported first.
TEST_P(BindingErrors, ReportTheFirstFaultWithItsLocation) {
    Fixture f;
    GetParam().edit(f);
    EXPECT_EQ(bindError(f), GetParam().message);
}

// Dataset faults are worded by dataset and field ('a.s'), layer faults by a location such as
// panels[0].layers[0]; indices count from zero, as the datasets[1] and panels[1].layers[2] cases
// show.
const ErrorCase kErrorCases[] = {
    {"EmptyDatasetName", [](Fixture& f) { f.spec.datasets.push_back(DatasetSpec{"", {}}); },
     "buildBoundIR: datasets[1].name must not be empty"},
    {"DuplicateDatasetName", [](Fixture& f) { f.spec.datasets.push_back(DatasetSpec{"a", {}}); },
     "buildBoundIR: duplicate dataset name 'a'"},
    {"NullBufferWithCount",
     [](Fixture& f) { f.views[{"a", "s"}] = DataView{nullptr, 2, 8, &typeid(std::string), DataKind::String}; },
     "buildBoundIR: data buffer for 'a.s' is null but count is non-zero"},
    {"StringFieldGivenNumbers", [](Fixture& f) { f.views[{"a", "s"}] = numbers(kThree); },
     "buildBoundIR: type mismatch for 'a.s' (schema='string', provided='number')"},
    {"EmptyListCountsAsNumbers", [](Fixture& f) { f.views[{"a", "s"}] = numbers(kNone); },
     "buildBoundIR: type mismatch for 'a.s' (schema='string', provided='number')"},
    {"NumberFieldGivenStrings", [](Fixture& f) { f.views[{"a", "x"}] = strings(kNames); },
     "buildBoundIR: type mismatch for 'a.x' (schema='number', provided='string')"},
    {"BooleanFieldGivenStrings",
     [](Fixture& f) {
         // schema is keyed by field name; a boolean field fed strings shows the schema word
         // 'boolean' in the mismatch message.
         f.spec.datasets[0].schema["b"] = DatasetFieldType::Boolean;
         f.views[{"a", "b"}] = strings(kNames);
     },
     "buildBoundIR: type mismatch for 'a.b' (schema='boolean', provided='string')"},
    {"FreshEntryHasUnknownKind", [](Fixture& f) { f.views[{"a", "x"}] = DataView{}; },
     "buildBoundIR: type mismatch for 'a.x' (schema='number', provided='unknown')"},
    {"InconsistentLengths", [](Fixture& f) { f.views[{"a", "y"}] = numbers(kFour); },
     "buildBoundIR: inconsistent vector lengths in dataset 'a'"},
    {"RowCountPastUint32",
     [](Fixture& f) {
         // Binding copies views and never reads elements, so the count need not be backed.
         const std::size_t count = std::size_t{std::numeric_limits<std::uint32_t>::max()} + 1;
         // Removing y leaves x as the only view, so the inconsistent-length check cannot fire
         // first and the count of 2^32 reaches the uint32 row-count check.
         f.views.erase({"a", "y"});
         f.views[{"a", "x"}] = DataView{kThree.data(), count, 8, &typeid(double), DataKind::Number};
     },
     "buildBoundIR: dataset 'a' row count exceeds uint32"},
    {"DatasetChecksComeBeforeLayers",
     [](Fixture& f) {
         // The layer now names an unknown dataset, yet the reported fault is the type mismatch
         // below, so every dataset is validated before any layer is looked at.
         f.layer().dataset = "missing";
         f.views[{"a", "s"}] = numbers(kThree);
     },
     "buildBoundIR: type mismatch for 'a.s' (schema='string', provided='number')"},
    {"UnknownDataset",
     [](Fixture& f) {
         // Two valid layers precede the bad one in a second panel, so the location must be
         // panels[1].layers[2].
         f.spec.panels.push_back(panelOf({scatter("a", "x", "y"), scatter("a", "x", "y"), scatter("b", "x", "y")}));
     },
     "buildBoundIR: unknown dataset 'b' used at panels[1].layers[2]"},
    {"UnknownDatasetWithoutAnyData",
     [](Fixture& f) {
         // Even with no data at all, an unknown dataset is an error; contrast the skip case where
         // the known dataset 'a' has no data and the layer is dropped silently.
         f.views.clear();
         f.layer().dataset = "b";
     },
     "buildBoundIR: unknown dataset 'b' used at panels[0].layers[0]"},
    {"UnsupportedLayerType", [](Fixture& f) { f.layer().type = "bar"; },
     "buildBoundIR: unsupported layer type 'bar' at 'panels[0].layers[0].type'"},
    {"UndeclaredX", [](Fixture& f) { f.layer().scatterMapping.xField = "z"; },
     "buildBoundIR: field 'z' at 'panels[0].layers[0].mapping.x.field' is not declared in dataset schema 'a'"},
    {"UndeclaredYAfterBoundX", [](Fixture& f) { f.layer().scatterMapping.yField = "z"; },
     "buildBoundIR: field 'z' at 'panels[0].layers[0].mapping.y.field' is not declared in dataset schema 'a'"},
    {"UndeclaredColor", [](Fixture& f) { f.layer().scatterMapping.colorField = "z"; },
     "buildBoundIR: field 'z' at 'panels[0].layers[0].mapping.color.field' is not declared in dataset schema 'a'"},
    {"UndeclaredSizeAfterColor",
     [](Fixture& f) {
         // Colour names s, declared though it has no view, and passes; size and label are both
         // undeclared and only size is reported, so fields are checked as x, y, colour, size,
         // label and checking stops at the first fault.
         f.layer().scatterMapping.colorField = "s";
         f.layer().scatterMapping.sizeField = "z";
         f.layer().scatterMapping.labelField = "w";
     },
     "buildBoundIR: field 'z' at 'panels[0].layers[0].mapping.size.field' is not declared in dataset schema 'a'"},
    {"UndeclaredLabel", [](Fixture& f) { f.layer().scatterMapping.labelField = "z"; },
     "buildBoundIR: field 'z' at 'panels[0].layers[0].mapping.label.field' is not declared in dataset schema 'a'"},
    {"UndeclaredHistogramData", [](Fixture& f) { f.layer() = histogram("a", "z"); },
     "buildBoundIR: field 'z' at 'panels[0].layers[0].mapping.data.field' is not declared in dataset schema 'a'"},
    {"UndeclaredHistogramColor",
     [](Fixture& f) {
         // A histogram checks its data field, then its colour; x is valid here, so the undeclared
         // colour is the one reported.
         f.layer() = histogram("a", "x");
         f.layer().histogramMapping.colorField = "z";
     },
     "buildBoundIR: field 'z' at 'panels[0].layers[0].mapping.color.field' is not declared in dataset schema 'a'"},
    {"QuotesRawBytes", [](Fixture& f) { f.layer().scatterMapping.xField = "caf\xc3\xa9\xff"; },
     "buildBoundIR: field 'caf\xc3\xa9\xff' at 'panels[0].layers[0].mapping.x.field' is not declared in dataset "
     "schema 'a'"},
};

// Test names come from ErrorCase::name, so each name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Binding, BindingErrors, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& c) { return std::string(c.param.name); });

struct SkipCase {
    const char* name;
    std::function<void(Fixture&)> edit;
};

class BindingSkips : public testing::TestWithParam<SkipCase> {};

// Each edit leaves the one layer undrawable without being an error.
TEST_P(BindingSkips, LeaveTheLayerOutSilently) {
    Fixture f;
    GetParam().edit(f);
    // Binding must return normally; an exception here fails the test.
    const BoundIR bound = buildBoundIR(f.spec, f.views);
    EXPECT_TRUE(bound.layers.empty());
    // Dropping the layer never drops a dataset: one bound dataset per declared dataset remains.
    ASSERT_EQ(bound.datasets.size(), f.spec.datasets.size());
}

const SkipCase kSkipCases[] = {
    {"InvisibleLayer", [](Fixture& f) { f.layer().visible = false; }},
    {"InvisibleLayerWithUnknownDataset",
     [](Fixture& f) {
         // Visibility is checked before the dataset lookup, so the unknown dataset 'b' raises
         // nothing.
         f.layer().visible = false;
         f.layer().dataset = "b";
     }},
    {"InvisiblePanelWithUnknownDatasetAndType",
     [](Fixture& f) {
         // A hidden panel drops all its layers before either the dataset or the type is checked.
         f.spec.panels[0].visible = false;
         f.layer().dataset = "b";
         f.layer().type = "bar";
     }},
    {"EmptyDatasetName", [](Fixture& f) { f.layer().dataset.clear(); }},
    {"NoDataAtAllEvenWithUndeclaredFields",
     [](Fixture& f) {
         // With no data for 'a', the layer is dropped before its type or fields are checked, so
         // neither 'bar' nor the undeclared x is reported.
         f.views.clear();
         f.layer().scatterMapping.xField = "z";
         f.layer().type = "bar";
     }},
    {"ZeroRows",
     [](Fixture& f) {
         // Zero-length columns give the dataset zero rows, which leaves nothing to draw.
         f.views[{"a", "x"}] = numbers(kNone);
         f.views[{"a", "y"}] = numbers(kNone);
     }},
    {"NoXFieldNamed", [](Fixture& f) { f.layer().scatterMapping.xField.clear(); }},
    {"NoYFieldNamed", [](Fixture& f) { f.layer().scatterMapping.yField.clear(); }},
    {"XDeclaredWithoutDataEndsTheChecks",
     [](Fixture& f) {
         // x names s, declared but without a view; that silently ends the layer's checks, so the
         // undeclared y 'z' that UndeclaredYAfterBoundX reports is never reached.
         f.layer().scatterMapping.xField = "s";
         f.layer().scatterMapping.yField = "z";
     }},
    {"YDeclaredWithoutData",
     [](Fixture& f) {
         // The same holds for y: a declared y without data drops the layer before the undeclared
         // colour is checked.
         f.layer().scatterMapping.yField = "s";
         f.layer().scatterMapping.colorField = "z";
     }},
    {"HistogramDataDeclaredWithoutData",
     [](Fixture& f) {
         // A histogram's data field behaves like scatter x and y: declared without data means
         // skip, and the undeclared colour goes unreported.
         f.layer() = histogram("a", "s");
         f.layer().histogramMapping.colorField = "z";
     }},
};

INSTANTIATE_TEST_SUITE_P(Binding, BindingSkips, testing::ValuesIn(kSkipCases),
                         [](const testing::TestParamInfo<SkipCase>& c) { return std::string(c.param.name); });

// The extra dataset b has a declared field but no view; both datasets still appear in the result,
// empty.
TEST(Binding, DatasetsWithoutDataHaveNoRowsAndNoFields) {
    Fixture f;
    f.spec.datasets.push_back(DatasetSpec{"b", {{"v", DatasetFieldType::Number}}});
    f.views.clear();
    f.views[{"a", "undeclared"}] = strings(kNames);  // data the schema does not declare is never looked at
    const BoundIR bound = buildBoundIR(f.spec, f.views);
    ASSERT_EQ(bound.datasets.size(), 2u);
    for (const BoundDataset& dataset : bound.datasets) {
        EXPECT_EQ(dataset.rowCount, 0u);
        EXPECT_TRUE(dataset.fields.empty());
    }
}

TEST(Binding, ScatterLayerNamesItsFieldsByIndex) {
    Fixture f;
    // s gets a view so the colour can bind; 'ignored' is not declared in the schema and takes no
    // field slot.
    f.views[{"a", "s"}] = strings(kNames);
    f.views[{"a", "ignored"}] = strings(kNames);
    LayerSpec& layer = f.layer();
    layer.scatterMapping.colorField = "s";
    layer.scatterMapping.sizeField = "y";
    // Opacity 1.5 and a negative z are copied as given; the draw stage later limits opacity, as
    // OpacityFadesLayerColoursOnly shows.
    layer.opacity = 1.5f;
    layer.zIndex = -4;
    // axisData lists the x role, then the y role, as the checks on xAxisRole and yAxisRole below
    // show.
    layer.axisData = {AxisRole::Secondary, AxisRole::None};

    const BoundIR bound = buildBoundIR(f.spec, f.views);
    ASSERT_EQ(bound.datasets.size(), 1u);
    EXPECT_EQ(bound.datasets[0].rowCount, 3u);
    // Three slots for x, y and s; their order is not pinned, since fields are found by buffer
    // below.
    ASSERT_EQ(bound.datasets[0].fields.size(), 3u);
    ASSERT_EQ(bound.layers.size(), 1u);
    const BoundLayer& b = bound.layers[0];
    EXPECT_EQ(b.panelIndex, 0u);
    EXPECT_EQ(b.layerIndex, 0u);
    EXPECT_EQ(b.zIndex, -4);
    EXPECT_EQ(b.opacity, 1.5f);
    EXPECT_EQ(b.xAxisRole, AxisRole::Secondary);
    EXPECT_EQ(b.yAxisRole, AxisRole::None);
    EXPECT_EQ(b.datasetIndex, 0u);
    EXPECT_EQ(b.kind, LayerKind::Scatter);
    EXPECT_EQ(boundBuffer(bound, b, b.xField), kThree.data());
    EXPECT_EQ(boundBuffer(bound, b, b.yField), kThreeMore.data());
    ASSERT_TRUE(b.colorField && b.sizeField);
    EXPECT_EQ(boundBuffer(bound, b, *b.colorField), kNames.data());
    // size names y again and reuses y's slot rather than adding a fourth field.
    EXPECT_EQ(*b.sizeField, b.yField);
    EXPECT_FALSE(b.labelField);
}

TEST(Binding, OptionalFieldsWithoutDataStayEmpty) {
    Fixture f;
    // Colour and label name s, which is declared but has no view; unlike x or y, an optional field
    // without data is left unset and the layer still binds.
    f.layer().scatterMapping.colorField = "s";
    f.layer().scatterMapping.labelField = "s";
    const BoundIR bound = buildBoundIR(f.spec, f.views);
    ASSERT_EQ(bound.layers.size(), 1u);
    EXPECT_FALSE(bound.layers[0].colorField);
    EXPECT_FALSE(bound.layers[0].labelField);
}

TEST(Binding, HistogramDataAxisIsAFlag) {
    Fixture f;
    f.views[{"a", "s"}] = strings(kNames);
    f.layer() = histogram("a", "y");
    // With the data axis set to Y, yField carries that flag instead of a field index.
    f.layer().histogramMapping.dataAxis = HistogramDataAxis::Y;
    f.layer().histogramMapping.colorField = "s";
    f.layer().scatterMapping.sizeField = "x";  // the scatter group of a histogram is never read
    f.layer().scatterMapping.labelField = "undeclared";
    f.spec.panels[0].layers.push_back(histogram("a", "x"));

    const BoundIR bound = buildBoundIR(f.spec, f.views);
    ASSERT_EQ(bound.layers.size(), 2u);
    const BoundLayer& alongY = bound.layers[0];
    EXPECT_EQ(alongY.kind, LayerKind::Histogram);
    // xField holds the histogram's data field whichever axis it is drawn along.
    EXPECT_EQ(boundBuffer(bound, alongY, alongY.xField), kThreeMore.data());
    // 1 marks the Y data axis.
    EXPECT_EQ(alongY.yField, 1u);
    ASSERT_TRUE(alongY.colorField);
    EXPECT_EQ(boundBuffer(bound, alongY, *alongY.colorField), kNames.data());
    // Size and label stay empty for histograms even though the scatter group names them, one of
    // them undeclared.
    EXPECT_FALSE(alongY.sizeField);
    EXPECT_FALSE(alongY.labelField);
    const BoundLayer& alongX = bound.layers[1];
    EXPECT_EQ(boundBuffer(bound, alongX, alongX.xField), kThree.data());
    // The default data axis gives 0.
    EXPECT_EQ(alongX.yField, 0u);
    EXPECT_FALSE(alongX.colorField);
}

TEST(Binding, LayersAreStableSortedByZIndexWithinEachVisiblePanel) {
    Fixture f;
    f.spec.datasets.push_back(DatasetSpec{"b", {{"x", DatasetFieldType::Number}}});
    f.views[{"b", "x"}] = numbers(kFour);
    auto layerAt = [](const std::string& dataset, std::int32_t z) {
        LayerSpec layer = histogram(dataset, "x");
        layer.zIndex = z;
        return layer;
    };
    // Panel 0 gets z values 2, -1, 2 and 0 across datasets a, b, a and b; panel 1 is hidden, and
    // panel 2 gets 1 and -7.
    f.spec.panels[0] = panelOf({layerAt("a", 2), layerAt("b", -1), layerAt("a", 2), layerAt("b", 0)});
    f.spec.panels.push_back(panelOf({layerAt("a", 5)}));
    f.spec.panels.back().visible = false;
    f.spec.panels.push_back(panelOf({layerAt("a", 1), layerAt("a", -7)}));

    const BoundIR bound = buildBoundIR(f.spec, f.views);
    struct Placed {
        std::uint32_t panel, layer, dataset;
        std::int32_t z;
        // The defaulted comparison lets EXPECT_EQ compare whole vectors of placements.
        bool operator==(const Placed&) const = default;
    };
    std::vector<Placed> placed;
    for (const BoundLayer& b : bound.layers) placed.push_back({b.panelIndex, b.layerIndex, b.datasetIndex, b.zIndex});
    // Panel 0 sorted by z gives layer 1 (-1), layer 3 (0), then layers 0 and 2, both at z 2, in
    // their original order. Panel 1 contributes nothing. Panel 2 keeps its index 2 and gives layer
    // 1 (-7) before layer 0 (1), and panels are never interleaved.
    const std::vector<Placed> expected{{0, 1, 1, -1}, {0, 3, 1, 0}, {0, 0, 0, 2}, {0, 2, 0, 2},
                                       {2, 1, 0, -7}, {2, 0, 0, 1}};
    EXPECT_EQ(placed, expected);
    // Dataset b has four rows while a has three; lengths need only agree within one dataset.
    EXPECT_EQ(bound.datasets[1].rowCount, 4u);
}

}  // namespace
