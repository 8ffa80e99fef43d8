// Every compile rule's refusal once, with its exact message and exception kind,
// and the rows where the fixed reading order decides which of two faults wins.

#include "compile_test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace compile_test;

// Which exception compileText ended with, or None when it returned normally.
enum class Kind { Runtime, InvalidArgument, None };

// What one compile attempt ended with: the exception kind and its what() text, or None with an
// empty message.
struct Outcome {
    Kind kind;
    std::string message;
};

// Compiles the text and sorts the result. std::invalid_argument derives from std::logic_error, not
// std::runtime_error, so the two handlers never catch the same exception. Any other exception type
// leaves this function and fails the calling test.
Outcome compileOutcome(const std::string& text) {
    try {
        compileText(text);
    } catch (const std::invalid_argument& e) {
        return {Kind::InvalidArgument, e.what()};
    } catch (const std::runtime_error& e) {
        return {Kind::Runtime, e.what()};
    }
    return {Kind::None, ""};
}

// The prefix on every refusal raised by the compiler's own checks. Messages from the enum parsers,
// such as parseTextOrientation, carry their own prefix and arrive as invalid_argument.
const std::string C = "compileTemplateToSpec: ";

// One template that should be refused. The name labels a failing row in the test output.
struct Case {
    const char* name;
    std::string text;
    Kind kind;
    std::string message;
};

// Each row must fail on exactly the fault named. In an "X before Y" row both keys are bad, and the
// JSON often writes Y first; X must still win, because the compiler checks keys in a fixed order,
// not in the order the text lists them. Other rows fix boundaries: string values are not trimmed
// (' 2.0', ' histogram'). Decimal or exponent forms such as 400.0 and 4e2 are not integers. A
// value past uint64 is reported as not an integer, while one inside uint64 but past uint16 is
// reported as out of range.
const Case kCases[] = {
    // Root: version, figure, layout, datasets, panels.
    {"root array", "[]", Kind::Runtime, C + "template root must be a JSON object"},
    {"root null", "null", Kind::Runtime, C + "template root must be a JSON object"},
    {"version number", R"({"version":2})", Kind::Runtime, C + "'version' must be a string"},
    {"version padded", R"({"version":" 2.0"})", Kind::Runtime, C + "unsupported version ' 2.0'"},
    {"version before figure", R"({"figure":1,"version":"1.0"})", Kind::Runtime, C + "unsupported version '1.0'"},
    // The message travels as a C string: a NUL in a quoted value is written as \x00.
    {"version with a NUL", R"({"version":"2\u0000.0"})", Kind::Runtime, C + "unsupported version '2\\x00.0'"},
    {"figure not object", R"({"figure":[]})", Kind::Runtime, C + "'figure' must be an object"},
    {"figure before layout", R"({"layout":1,"figure":{"width":-1}})", Kind::Runtime,
     C + "'figure.width' must be non-negative"},
    {"layout not object", R"({"layout":[]})", Kind::Runtime, C + "'layout' must be an object"},
    {"layout rows double", R"({"layout":{"rows":1.0}})", Kind::Runtime, C + "'layout.rows' must be an integer"},
    {"layout cols range", R"({"layout":{"cols":4294967296}})", Kind::Runtime,
     C + "'layout.cols' is out of uint32 range"},
    {"layout gap string", R"({"layout":{"gap":"16"}})", Kind::Runtime, C + "'layout.gap' must be a number"},
    {"layout before datasets", R"({"datasets":1,"layout":{"rows":-1}})", Kind::Runtime,
     C + "'layout.rows' must be non-negative"},
    {"datasets not array", R"({"datasets":{}})", Kind::Runtime, C + "'datasets' must be an array"},
    {"dataset not object", R"({"datasets":[{"name":"a","schema":{}},1]})", Kind::Runtime,
     C + "'datasets[1]' must be an object"},
    {"dataset name absent", R"({"datasets":[{"schema":{}}]})", Kind::Runtime,
     C + "'datasets[0].name' is required"},
    {"dataset name number", R"({"datasets":[{"name":1,"schema":{}}]})", Kind::Runtime,
     C + "'datasets[0].name' must be a string"},
    {"dataset name empty", R"({"datasets":[{"name":"","schema":{}}]})", Kind::Runtime,
     C + "'datasets[0].name' must not be empty"},
    {"duplicate name before schema", R"({"datasets":[{"name":"a","schema":{}},{"name":"a"}]})", Kind::Runtime,
     C + "duplicate dataset name 'a'"},
    {"schema absent", R"({"datasets":[{"name":"a"}]})", Kind::Runtime, C + "'datasets[0].schema' is required"},
    {"schema array", R"({"datasets":[{"name":"a","schema":[]}]})", Kind::Runtime,
     C + "'datasets[0].schema' must be an object"},
    {"schema empty field", R"({"datasets":[{"name":"a","schema":{"x":"number","":"number"}}]})", Kind::Runtime,
     C + "'datasets[0].schema.' must not be empty"},
    {"schema value number", R"({"datasets":[{"name":"a","schema":{"x":1}}]})", Kind::Runtime,
     C + "'datasets[0].schema.x' must be a string"},
    {"schema value unknown", R"({"datasets":[{"name":"a","schema":{"x":"date"}}]})", Kind::Runtime,
     C + "unsupported dataset field type 'date' at 'datasets[0].schema.x'"},
    {"datasets before panels", R"({"panels":1,"datasets":[1]})", Kind::Runtime,
     C + "'datasets[0]' must be an object"},
    {"panels object", R"({"panels":{}})", Kind::Runtime, C + "'panels' must be an array"},
    {"panel not object", R"({"panels":[{},1]})", Kind::Runtime, C + "'panels[1]' must be an object"},
    // Panels.
    {"panel id", panel(R"({"id":1})"), Kind::Runtime, C + "'panels[0].id' must be a string"},
    {"panel visible", panel(R"({"visible":"yes"})"), Kind::Runtime, C + "'panels[0].visible' must be a boolean"},
    {"panel borderWidth", panel(R"({"borderWidth":"1"})"), Kind::Runtime,
     C + "'panels[0].borderWidth' must be a number"},
    {"clipContent before padding", panel(R"({"padding":1,"clipContent":1})"), Kind::Runtime,
     C + "'panels[0].clipContent' must be a boolean"},
    {"padding not object", panel(R"({"padding":[]})"), Kind::Runtime, C + "'panels[0].padding' must be an object"},
    {"padding part", panel(R"({"padding":{"bottom":null,"top":"1"}})"), Kind::Runtime,
     C + "'panels[0].padding.top' must be a number"},
    {"padding before title", panel(R"({"title":1,"padding":{"left":"x"}})"), Kind::Runtime,
     C + "'panels[0].padding.left' must be a number"},
    {"title before axes", panel(R"({"xAxis":1,"title":1})"), Kind::Runtime,
     C + "'panels[0].title' must be an object"},
    {"yAxis before xSecondary", panel(R"({"xSecondary":1,"yAxis":1})"), Kind::Runtime,
     C + "'panels[0].yAxis' must be an object"},
    {"axes before layers", panel(R"({"layers":1,"ySecondary":1})"), Kind::Runtime,
     C + "'panels[0].ySecondary' must be an object"},
    {"layers object", panel(R"({"layers":{}})"), Kind::Runtime, C + "'panels[0].layers' must be an array"},
    {"layer not object", panel(R"({"layers":[{},7]})"), Kind::Runtime,
     C + "'panels[0].layers[1]' must be an object"},
    {"second panel", R"({"panels":[{},{"layers":[{"opacity":"x"}]}]})", Kind::Runtime,
     C + "'panels[1].layers[0].opacity' must be a number"},
    {"hidden panel still checked", panel(R"({"visible":false,"background":1})"), Kind::Runtime,
     C + "'panels[0].background' must be a string"},
    // Axes.
    {"titlePosition number", axis("xAxis", R"({"titlePosition":1})"), Kind::Runtime,
     C + "'panels[0].xAxis.titlePosition' must be a string"},
    {"titlePosition word", axis("xAxis", R"({"titlePosition":"middle"})"), Kind::InvalidArgument,
     "parseAxisTitlePosition: unsupported axis title position 'middle'"},
    {"min string", axis("yAxis", R"({"min":"0"})"), Kind::Runtime, C + "'panels[0].yAxis.min' must be null or a number"},
    {"tickCount double", axis("xSecondary", R"({"tickCount":5.0})"), Kind::Runtime,
     C + "'panels[0].xSecondary.tickCount' must be an integer"},
    {"minorTickCount before tickValues", axis("ySecondary", R"({"title":1,"tickLabel":1,"tickValues":1,"minorTickCount":-1})"),
     Kind::Runtime, C + "'panels[0].ySecondary.minorTickCount' must be non-negative"},
    {"tickValues before tickLabel", axis("xAxis", R"({"title":1,"tickLabel":1,"tickValues":1})"), Kind::Runtime,
     C + "'panels[0].xAxis.tickValues' must be an array"},
    {"tickValues element", axis("xAxis", R"({"tickValues":[0,"a",1]})"), Kind::Runtime,
     C + "'panels[0].xAxis.tickValues[1]' must be a number"},
    {"tickLabel before title", axis("xAxis", R"({"title":1,"tickLabel":1})"), Kind::Runtime,
     C + "'panels[0].xAxis.tickLabel' must be an object"},
    {"title inside", axis("yAxis", R"({"title":{"fontSize":"x"}})"), Kind::Runtime,
     C + "'panels[0].yAxis.title.fontSize' must be a number"},
    // Text objects, reached through the figure title.
    {"fontWeight double", figure(R"({"title":{"fontWeight":400.0}})"), Kind::Runtime,
     C + "'figure.title.fontWeight' must be an integer"},
    {"fontWeight exponent", figure(R"({"title":{"fontWeight":4e2}})"), Kind::Runtime,
     C + "'figure.title.fontWeight' must be an integer"},
    {"fontWeight string", figure(R"({"title":{"fontWeight":"400"}})"), Kind::Runtime,
     C + "'figure.title.fontWeight' must be an integer"},
    {"fontWeight negative", figure(R"({"title":{"fontWeight":-1}})"), Kind::Runtime,
     C + "'figure.title.fontWeight' must be non-negative"},
    {"fontWeight range", figure(R"({"title":{"fontWeight":65536}})"), Kind::Runtime,
     C + "'figure.title.fontWeight' is out of uint16 range"},
    {"fontWeight beyond int64", figure(R"({"title":{"fontWeight":18446744073709551615}})"), Kind::Runtime,
     C + "'figure.title.fontWeight' is out of uint16 range"},
    {"fontWeight beyond uint64", figure(R"({"title":{"fontWeight":18446744073709551616}})"), Kind::Runtime,
     C + "'figure.title.fontWeight' must be an integer"},
    {"fontSize before vAlign", figure(R"({"title":{"vAlign":1,"fontSize":"big"}})"), Kind::Runtime,
     C + "'figure.title.fontSize' must be a number"},
    {"clip", figure(R"({"title":{"clip":null}})"), Kind::Runtime, C + "'figure.title.clip' must be a boolean"},
    {"orientation number", figure(R"({"title":{"orientation":1}})"), Kind::Runtime,
     C + "'figure.title.orientation' must be a string"},
    {"orientation word", figure(R"({"title":{"orientation":"diagonal"}})"), Kind::InvalidArgument,
     "parseTextOrientation: unsupported text orientation 'diagonal'"},
    {"wrapMode word", figure(R"({"title":{"wrapMode":"Words"}})"), Kind::InvalidArgument,
     "parseTextWrapMode: unsupported text wrap mode 'Words'"},
    {"widthMode word", figure(R"({"title":{"widthMode":"big"}})"), Kind::InvalidArgument,
     "parseTextBoxSizeMode: unsupported text box size mode 'big'"},
    {"heightMode before box", figure(R"({"title":{"box":1,"heightMode":"tall"}})"), Kind::InvalidArgument,
     "parseTextBoxSizeMode: unsupported text box size mode 'tall'"},
    {"box array", figure(R"({"title":{"box":[]}})"), Kind::Runtime, C + "'figure.title.box' must be an object"},
    {"box part", figure(R"({"title":{"box":{"x":null,"width":"10"}}})"), Kind::Runtime,
     C + "'figure.title.box.width' must be null or a number"},
    // Figure, legends and legend elements.
    {"width double", figure(R"({"width":1.5})"), Kind::Runtime, C + "'figure.width' must be an integer"},
    {"dpi negative", figure(R"({"dpi":-1})"), Kind::Runtime, C + "'figure.dpi' must be non-negative"},
    {"background", figure(R"({"background":0})"), Kind::Runtime, C + "'figure.background' must be a string"},
    {"padding", figure(R"({"padding":5})"), Kind::Runtime, C + "'figure.padding' must be an object"},
    {"padding before title", figure(R"({"title":1,"padding":{"right":true}})"), Kind::Runtime,
     C + "'figure.padding.right' must be a number"},
    {"title", figure(R"({"title":"Hello"})"), Kind::Runtime, C + "'figure.title' must be an object"},
    {"title before titlePlacement", figure(R"({"titlePlacement":1,"title":{"text":1}})"), Kind::Runtime,
     C + "'figure.title.text' must be a string"},
    {"titlePlacement number", figure(R"({"titlePlacement":1})"), Kind::Runtime,
     C + "'figure.titlePlacement' must be a string"},
    {"titlePlacement word", figure(R"({"titlePlacement":"top"})"), Kind::InvalidArgument,
     "parseFigureTitlePlacement: unsupported figure title placement 'top'"},
    {"legends object", figure(R"({"legends":{}})"), Kind::Runtime, C + "'figure.legends' must be an array"},
    {"legend not object", figure(R"({"legends":[{},1]})"), Kind::Runtime, C + "'figure.legends[1]' must be an object"},
    {"legend placement number", legend(R"({"placement":0})"), Kind::Runtime,
     C + "'figure.legends[0].placement' must be a string"},
    {"legend placement word", legend(R"({"placement":"start"})"), Kind::InvalidArgument,
     "parseLegendPlacement: unsupported legend placement 'start'"},
    {"legend id before visible", legend(R"({"visible":1,"id":1})"), Kind::Runtime,
     C + "'figure.legends[0].id' must be a string"},
    {"legend gap before box", legend(R"({"legendElements":1,"padding":1,"box":1,"gap":"x"})"), Kind::Runtime,
     C + "'figure.legends[0].gap' must be a number"},
    {"legend box before padding", legend(R"({"legendElements":1,"padding":1,"box":1})"), Kind::Runtime,
     C + "'figure.legends[0].box' must be an object"},
    {"legend padding before elements", legend(R"({"legendElements":1,"padding":1})"), Kind::Runtime,
     C + "'figure.legends[0].padding' must be an object"},
    {"legendElements object", legend(R"({"legendElements":{}})"), Kind::Runtime,
     C + "'figure.legends[0].legendElements' must be an array"},
    {"legend element not object", legend(R"({"legendElements":[{},{},2]})"), Kind::Runtime,
     C + "'figure.legends[0].legendElements[2]' must be an object"},
    {"second legend", figure(R"({"legends":[{},{"borderWidth":"0"}]})"), Kind::Runtime,
     C + "'figure.legends[1].borderWidth' must be a number"},
    {"element labelGap before label", legendElement(R"({"label":1,"labelGap":"x"})"), Kind::Runtime,
     C + "'figure.legends[0].legendElements[0].labelGap' must be a number"},
    {"element label before iconBox", legendElement(R"({"iconBox":1,"label":{"visible":0}})"), Kind::Runtime,
     C + "'figure.legends[0].legendElements[0].label.visible' must be a boolean"},
    {"element iconBox part", legendElement(R"({"iconBox":{"y":"1"}})"), Kind::Runtime,
     C + "'figure.legends[0].legendElements[0].iconBox.y' must be null or a number"},
    // Layers and both parameter groups.
    {"type capital", layer(R"({"type":"Scatter"})"), Kind::Runtime,
     C + "unsupported layer type 'Scatter' at 'panels[0].layers[0].type'"},
    {"type padded", layer(R"({"type":" histogram"})"), Kind::Runtime,
     C + "unsupported layer type ' histogram' at 'panels[0].layers[0].type'"},
    {"type number", layer(R"({"type":1})"), Kind::Runtime, C + "'panels[0].layers[0].type' must be a string"},
    {"zIndex double", layer(R"({"zIndex":1.0})"), Kind::Runtime, C + "'panels[0].layers[0].zIndex' must be an integer"},
    {"zIndex exponent", layer(R"({"zIndex":1e3})"), Kind::Runtime, C + "'panels[0].layers[0].zIndex' must be an integer"},
    {"zIndex string", layer(R"({"zIndex":"1"})"), Kind::Runtime, C + "'panels[0].layers[0].zIndex' must be an integer"},
    {"zIndex beyond int64", layer(R"({"zIndex":9223372036854775808})"), Kind::Runtime,
     C + "'panels[0].layers[0].zIndex' must be an integer"},
    {"zIndex above int32", layer(R"({"zIndex":2147483648})"), Kind::Runtime,
     C + "'panels[0].layers[0].zIndex' is out of int32 range"},
    {"zIndex below int32", layer(R"({"zIndex":-2147483649})"), Kind::Runtime,
     C + "'panels[0].layers[0].zIndex' is out of int32 range"},
    {"zIndex before type", layer(R"({"type":"bar","zIndex":0.5})"), Kind::Runtime,
     C + "'panels[0].layers[0].zIndex' must be an integer"},
    {"dataset", layer(R"({"dataset":null})"), Kind::Runtime, C + "'panels[0].layers[0].dataset' must be a string"},
    {"axisData not object", layer(R"({"axisData":"primary"})"), Kind::Runtime,
     C + "'panels[0].layers[0].axisData' must be an object"},
    {"axis role word", layer(R"({"axisData":{"y":"left"}})"), Kind::Runtime,
     C + "unsupported axis role 'left' at 'panels[0].layers[0].axisData.y'"},
    {"axis roles read before converted", layer(R"({"axisData":{"x":"up","y":5}})"), Kind::Runtime,
     C + "'panels[0].layers[0].axisData.y' must be a string"},
    {"axis role x converted first", layer(R"({"axisData":{"x":"up","y":"down"}})"), Kind::Runtime,
     C + "unsupported axis role 'up' at 'panels[0].layers[0].axisData.x'"},
    {"axis role before type", layer(R"({"type":"bar","axisData":{"x":""}})"), Kind::Runtime,
     C + "unsupported axis role '' at 'panels[0].layers[0].axisData.x'"},
    {"scatter mapping before style", layer(R"({"style":1,"mapping":1})"), Kind::Runtime,
     C + "'panels[0].layers[0].mapping' must be an object"},
    {"scatter field object", layer(R"({"mapping":{"y":"col"}})"), Kind::Runtime,
     C + "'panels[0].layers[0].mapping.y' must be an object"},
    {"scatter field", layer(R"({"mapping":{"x":{"field":1}}})"), Kind::Runtime,
     C + "'panels[0].layers[0].mapping.x.field' must be a string"},
    {"scatter color categories", layer(R"({"mapping":{"color":{"colorMapping-scatter":{"categories":["a",1]}}}})"),
     Kind::Runtime, C + "'panels[0].layers[0].mapping.color.colorMapping-scatter.categories[1]' must be a string"},
    {"size values element", layer(R"({"mapping":{"size":{"sizeMapping-scatter":{"values":[4,8.5,"text"]}}}})"),
     Kind::Runtime, C + "'panels[0].layers[0].mapping.size.sizeMapping-scatter.values[2]' must be a number"},
    {"size values object", layer(R"({"mapping":{"size":{"sizeMapping-scatter":{"values":{}}}}})"), Kind::Runtime,
     C + "'panels[0].layers[0].mapping.size.sizeMapping-scatter.values' must be an array"},
    {"size minValue", layer(R"({"mapping":{"size":{"sizeMapping-scatter":{"minValue":"3"}}}})"), Kind::Runtime,
     C + "'panels[0].layers[0].mapping.size.sizeMapping-scatter.minValue' must be a number"},
    {"label values", layer(R"({"mapping":{"label":{"labelMapping-scatter":{"values":[true]}}}})"), Kind::Runtime,
     C + "'panels[0].layers[0].mapping.label.labelMapping-scatter.values[0]' must be a string"},
    {"scatter style", layer(R"({"style":{"strokeWidth":"1"}})"), Kind::Runtime,
     C + "'panels[0].layers[0].style.strokeWidth' must be a number"},
    {"scatter stats", layer(R"({"stats":{"showMeanPoint":1}})"), Kind::Runtime,
     C + "'panels[0].layers[0].stats.showMeanPoint' must be a boolean"},
    {"scatter config", layer(R"({"config":{"jitterY":"a"}})"), Kind::Runtime,
     C + "'panels[0].layers[0].config.jitterY' must be a number"},
    {"histogram data axis", layer(R"({"type":"histogram","mapping":{"data":{"axis":"z"}}})"), Kind::Runtime,
     C + "unsupported histogram data axis 'z' at 'panels[0].layers[0].mapping.data.axis' (expected 'x' or 'y')"},
    {"histogram data axis number", layer(R"({"type":"histogram","mapping":{"data":{"axis":1}}})"), Kind::Runtime,
     C + "'panels[0].layers[0].mapping.data.axis' must be a string"},
    {"histogram color mapping", layer(R"({"type":"histogram","mapping":{"color":{"colorMapping-histogram":{"type":1}}}})"),
     Kind::Runtime, C + "'panels[0].layers[0].mapping.color.colorMapping-histogram.type' must be a string"},
    {"histogram style", layer(R"({"type":"histogram","style":{"fillColor":1}})"), Kind::Runtime,
     C + "'panels[0].layers[0].style.fillColor' must be a string"},
    {"histogram stats", layer(R"({"type":"histogram","stats":{"meanLineWidth":"2"}})"), Kind::Runtime,
     C + "'panels[0].layers[0].stats.meanLineWidth' must be a number"},
    {"histogram binCount", layer(R"({"type":"histogram","config":{"binCount":-1}})"), Kind::Runtime,
     C + "'panels[0].layers[0].config.binCount' must be non-negative"},
    {"binCount before valueMode", layer(R"({"type":"histogram","config":{"valueMode":"sum","binCount":1.5}})"),
     Kind::Runtime, C + "'panels[0].layers[0].config.binCount' must be an integer"},
    {"valueMode number", layer(R"({"type":"histogram","config":{"valueMode":1}})"), Kind::Runtime,
     C + "'panels[0].layers[0].config.valueMode' must be a string"},
    {"valueMode word", layer(R"({"type":"histogram","config":{"valueMode":"sum"}})"), Kind::InvalidArgument,
     "parseHistogramValueMode: unsupported histogram value mode 'sum'"},
    {"histogram showEmptyBins", layer(R"({"type":"histogram","config":{"showEmptyBins":"no"}})"), Kind::Runtime,
     C + "'panels[0].layers[0].config.showEmptyBins' must be a boolean"},
};

// Checks both the exception kind and the whole message for every row. A row with the right text
// but the wrong kind still fails.
TEST(CompileErrors, FirstFaultInReadingOrderWithItsExactMessageAndKind) {
    for (const Case& c : kCases) {
        const Outcome outcome = compileOutcome(c.text);
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
    }
}

// A value of the wrong kind for one key, and the ending of its refusal.
struct Bad {
    // The JSON text of the bad value, inserted as written.
    const char* json;
    // The tail of the expected message after the key's path, starting with the quote that closes
    // the path.
    const char* ending;
};

// Each of these pairs a value that breaks one kind of rule with the ending its refusal carries.
const Bad kStr{"1", "' must be a string"};
const Bad kBool{"1", "' must be a boolean"};
const Bad kNum{"\"x\"", "' must be a number"};
// -1 is a valid integer of the wrong sign, so a key read as unsigned is refused for being negative
// rather than for its type.
const Bad kUint{"-1", "' must be non-negative"};
// A string is used because any number would get past the type check and fail a range check
// instead.
const Bad kInt{"\"x\"", "' must be an integer"};
// A string, because null is allowed for these keys and any number would be accepted.
const Bad kOpt{"\"x\"", "' must be null or a number"};
const Bad kObj{"1", "' must be an object"};
const Bad kArr{"1", "' must be an array"};

// One record whose keys are all tested for the order they are read in.
struct OrderCase {
    // Wraps a record's JSON object into a full template that puts it at the path given below.
    std::string (*place)(const std::string& object);
    std::string path;  // of the object; empty at the root
    std::vector<std::pair<const char*, Bad>> keys;  // in reading order
};

// Path of the first layer of the first panel, where every layer-level record below is placed.
const std::string L0 = "panels[0].layers[0]";

// One row per kind of record, its keys listed in the order the compiler reads them. The root row
// places its object as the template itself and has an empty path. The histogram and scatter layers
// get separate rows for mapping, style, stats and config, because each type reads its own set of
// keys.
const OrderCase kOrders[] = {
    {[](const std::string& o) { return o; }, "",
     {{"version", kStr}, {"figure", kObj}, {"layout", kObj}, {"datasets", kArr}, {"panels", kArr}}},
    {[](const std::string& o) { return R"({"layout":)" + o + "}"; }, "layout",
     {{"rows", kUint}, {"cols", kUint}, {"gap", kNum}}},
    {figure, "figure",
     {{"width", kUint}, {"height", kUint}, {"dpi", kUint}, {"background", kStr}, {"padding", kObj}, {"title", kObj},
      {"titlePlacement", kStr}, {"legends", kArr}}},
    {[](const std::string& o) { return figure(R"({"padding":)" + o + "}"); }, "figure.padding",
     {{"left", kNum}, {"right", kNum}, {"top", kNum}, {"bottom", kNum}}},
    {[](const std::string& o) { return figure(R"({"title":)" + o + "}"); }, "figure.title",
     {{"visible", kBool}, {"text", kStr}, {"fontFamily", kStr}, {"fontSize", kNum}, {"fontWeight", kInt},
      {"fontStyle", kStr}, {"color", kStr}, {"overflow", kStr}, {"clip", kBool}, {"hAlign", kStr}, {"vAlign", kStr},
      {"orientation", kStr}, {"wrapMode", kStr}, {"widthMode", kStr}, {"heightMode", kStr}, {"box", kObj}}},
    {[](const std::string& o) { return figure(R"({"title":{"box":)" + o + "}}"); }, "figure.title.box",
     {{"x", kOpt}, {"y", kOpt}, {"width", kOpt}, {"height", kOpt}}},
    {legend, "figure.legends[0]",
     {{"id", kStr}, {"visible", kBool}, {"overlay", kBool}, {"placement", kStr}, {"background", kStr},
      {"borderColor", kStr}, {"borderWidth", kNum}, {"gap", kNum}, {"box", kObj}, {"padding", kObj},
      {"legendElements", kArr}}},
    {legendElement, "figure.legends[0].legendElements[0]",
     {{"id", kStr}, {"iconShape", kStr}, {"iconColor", kStr}, {"iconSize", kNum}, {"labelGap", kNum}, {"label", kObj},
      {"iconBox", kObj}}},
    {panel, "panels[0]",
     {{"id", kStr}, {"visible", kBool}, {"background", kStr}, {"borderColor", kStr}, {"borderWidth", kNum},
      {"clipContent", kBool}, {"padding", kObj}, {"title", kObj}, {"xAxis", kObj}, {"yAxis", kObj},
      {"xSecondary", kObj}, {"ySecondary", kObj}, {"layers", kArr}}},
    {[](const std::string& o) { return axis("ySecondary", o); }, "panels[0].ySecondary",
     {{"visible", kBool}, {"axisLineVisible", kBool}, {"tickLineVisible", kBool}, {"titlePosition", kStr},
      {"scale", kStr}, {"min", kOpt}, {"max", kOpt}, {"invert", kBool}, {"grid", kBool}, {"gridColor", kStr},
      {"gridWidth", kNum}, {"lineColor", kStr}, {"lineWidth", kNum}, {"tickColor", kStr}, {"tickWidth", kNum},
      {"tickLength", kNum}, {"tickCount", kUint}, {"tickValueGap", kNum}, {"tickLabelFormat", kStr},
      {"showMinorTicks", kBool}, {"minorTickCount", kUint}, {"tickValues", kArr}, {"tickLabel", kObj},
      {"title", kObj}}},
    {layer, L0,
     {{"id", kStr}, {"type", kStr}, {"visible", kBool}, {"opacity", kNum}, {"zIndex", kInt}, {"dataset", kStr},
      {"axisData", kObj}, {"mapping", kObj}, {"style", kObj}, {"stats", kObj}, {"config", kObj}}},
    {[](const std::string& o) { return layer(R"({"type":"histogram","mapping":)" + o + "}"); }, L0 + ".mapping",
     {{"data", kObj}, {"color", kObj}}},
    {[](const std::string& o) { return layer(R"({"mapping":)" + o + "}"); }, L0 + ".mapping",
     {{"x", kObj}, {"y", kObj}, {"color", kObj}, {"size", kObj}, {"label", kObj}}},
    {[](const std::string& o) { return layer(R"({"mapping":{"color":{"colorMapping-scatter":)" + o + "}}}"); },
     L0 + ".mapping.color.colorMapping-scatter",
     {{"type", kStr}, {"categories", kArr}, {"values", kArr}, {"minValue", kStr}, {"maxValue", kStr}}},
    {[](const std::string& o) { return layer(R"({"mapping":{"size":{"sizeMapping-scatter":)" + o + "}}}"); },
     L0 + ".mapping.size.sizeMapping-scatter",
     {{"type", kStr}, {"categories", kArr}, {"values", kArr}, {"minValue", kNum}, {"maxValue", kNum}}},
    {[](const std::string& o) { return layer(R"({"mapping":{"label":{"labelMapping-scatter":)" + o + "}}}"); },
     L0 + ".mapping.label.labelMapping-scatter", {{"categories", kArr}, {"values", kArr}}},
    {[](const std::string& o) { return layer(R"({"style":)" + o + "}"); }, L0 + ".style",
     {{"markerShape", kStr}, {"fillColor", kStr}, {"strokeColor", kStr}, {"strokeWidth", kNum}, {"markerSize", kNum}}},
    {[](const std::string& o) { return layer(R"({"stats":)" + o + "}"); }, L0 + ".stats",
     {{"showMeanPoint", kBool}, {"meanPointShape", kStr}, {"meanPointColor", kStr}, {"meanPointStrokeColor", kStr},
      {"meanPointStrokeWidth", kNum}, {"meanPointSize", kNum}}},
    {[](const std::string& o) { return layer(R"({"config":)" + o + "}"); }, L0 + ".config",
     {{"jitterX", kNum}, {"jitterY", kNum}, {"domainPadding", kNum}}},
    {[](const std::string& o) { return layer(R"({"type":"histogram","style":)" + o + "}"); }, L0 + ".style",
     {{"fillColor", kStr}, {"strokeColor", kStr}, {"strokeWidth", kNum}}},
    {[](const std::string& o) { return layer(R"({"type":"histogram","stats":)" + o + "}"); }, L0 + ".stats",
     {{"showMeanLine", kBool}, {"meanLineColor", kStr}, {"meanLineWidth", kNum}, {"showMedianLine", kBool},
      {"medianLineColor", kStr}, {"medianLineWidth", kNum}}},
    {[](const std::string& o) { return layer(R"({"type":"histogram","config":)" + o + "}"); }, L0 + ".config",
     {{"binCount", kUint}, {"valueMode", kStr}, {"showEmptyBins", kBool}, {"domainPadding", kNum}}},
};

// Every key of a record is bad and written in reverse reading order: the first
// key still wins; without it, the next one; and so on to the last.
TEST(CompileErrors, EveryRecordReadsItsKeysInItsFixedOrder) {
    // For each record, runs once per key, expecting that key to be the one reported.
    for (const OrderCase& c : kOrders) {
        // first is the key that should win. Only it and the keys after it are written, so every
        // key before it is absent and cannot win.
        for (std::size_t first = 0; first < c.keys.size(); ++first) {
            std::string object;
            // Counts k down from the last key to first, so keys read later appear earlier in the
            // text. For keys a, b, c and first = 1, the object is {"c":...,"b":...}, and b must
            // still be the one reported.
            for (std::size_t k = c.keys.size(); k-- > first;) {
                object += (object.empty() ? "" : ",") + std::string("\"") + c.keys[k].first + "\":" +
                          c.keys[k].second.json;
            }
            // The dotted path in the message: the key alone at the root, otherwise the record's
            // path plus the key, for example "layout.rows".
            const std::string location = c.path.empty() ? c.keys[first].first : c.path + "." + c.keys[first].first;
            // Wraps the object in braces and places it in a full template before compiling.
            const Outcome outcome = compileOutcome(c.place("{" + object + "}"));
            EXPECT_EQ(outcome.kind, Kind::Runtime) << location;
            // The whole message must match: prefix, opening quote, path, then the ending that
            // belongs to that key's bad value.
            EXPECT_EQ(outcome.message, C + "'" + location + c.keys[first].second.ending) << location;
        }
    }
}

// The other type's group is never looked at, so its bad keys pass.
TEST(CompileErrors, KeysOfTheOtherLayerTypeAreIgnored) {
    // Keys the compiler does not read must not cause refusals. A histogram layer carries scatter
    // style, stats and config keys. A layer with no type carries histogram config, stats and
    // data-axis keys. A scatter colour mapping placed directly under mapping instead of under
    // color is ignored. So are unknown root keys, even one whose contents look like a panels key.
    const std::string texts[] = {
        layer(R"({"type":"histogram","style":{"markerShape":1},"stats":{"showMeanPoint":1},"config":{"jitterX":"a"}})"),
        layer(R"({"config":{"binCount":-1,"valueMode":"sum"},"stats":{"showMeanLine":1},"mapping":{"data":{"axis":"z"}}})"),
        layer(R"({"mapping":{"colorMapping-scatter":{"type":1}}})"),
        R"({"fonts":1,"extra":{"panels":1}})",
    };
    // Kind::None means compileText returned without throwing for the template.
    for (const auto& text : texts) {
        EXPECT_EQ(compileOutcome(text).kind, Kind::None) << text;
    }
}

}  // namespace
