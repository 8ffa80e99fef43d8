/*
 * Checks getCompleteJson, which parses template text, lays the user's members over built-in
 * defaults and returns the completed template as compact or pretty JSON, throwing runtime_error on
 * bad input. The expected defaults are built from string pieces (kTextTail, axis, panel, layer,
 * legend, completeTemplate) in output member order. Most comparisons are of exact text, so member
 * order and number spelling, such as 1 versus 1.0, matter. fragment and memberNames reparse an
 * output and inspect one value by JSON pointer. failureOf turns a throw into its message for the
 * failure, nesting and size-limit tables.
 */
#include "template/normalize_template.h"

#include "template/json_text.h"
#include "untouched_bytes.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The expected completed template, written out member by member from the tables of
// the built-in defaults (independently of the stored texts it checks).

const std::string kTextTail =
    R"("overflow":"clip","clip":true,"orientation":"horizontal","wrapMode":"none","widthMode":"auto","heightMode":"auto",)";
// Box with all four members null, shared by the legend box, the legend element's iconBox and the
// tick label box.
const std::string kAllNullBox = R"({"x":null,"y":null,"width":null,"height":null})";

// The text style members from kTextTail follow font and color; this title differs from the other
// texts by fontWeight 700 and a box height of 40.
const std::string kFigureTitle =
    R"({"visible":true,"text":"Untitled Plot","fontFamily":"Default","fontSize":24,"fontWeight":700,"fontStyle":"normal","color":"#111111",)" +
    kTextTail + R"("box":{"x":null,"y":null,"width":null,"height":40}})";

// Written out in full instead of with kTextTail because its label also carries hAlign and vAlign,
// placed between clip and orientation.
const std::string kLegendElement =
    R"({"id":"legend_element_1","label":{"visible":true,"text":"Untitled Plot","fontFamily":"Default","fontSize":24,"fontWeight":700,"fontStyle":"normal","color":"#111111","overflow":"clip","clip":true,"hAlign":"left","vAlign":"middle","orientation":"horizontal","wrapMode":"none","widthMode":"auto","heightMode":"auto","box":{"x":null,"y":null,"width":null,"height":40}},)"
    R"("iconShape":"square","iconColor":"#0d37f0ff","iconSize":24,"labelGap":12,"iconBox":)" + kAllNullBox + "}";

// elements is the JSON array text for legendElements; it is pasted last, after the box.
std::string legend(const std::string& elements) {
    return R"({"id":"legend_1","visible":false,"overlay":true,"placement":"top","background":"#ffffff","borderColor":"#cccccc","borderWidth":0,"padding":{"left":8,"right":8,"top":8,"bottom":8},"gap":12,"box":)" +
           kAllNullBox + R"(,"legendElements":)" + elements + "}";
}

// X titles carry no fontWeight, hAlign or vAlign, unlike kYAxisTitle, so the two titles are built
// apart; text lets a case put a user title text in place.
std::string xAxisTitle(const std::string& text) {
    return R"({"visible":true,"text":")" + text +
           R"(","fontFamily":"Default","fontSize":14,"fontStyle":"normal","color":"#222222",)" + kTextTail +
           R"("box":{"x":null,"y":null,"width":null,"height":20}})";
}

const std::string kYAxisTitle =
    R"({"visible":true,"text":"Y","fontFamily":"Default","fontSize":14,"fontWeight":500,"fontStyle":"normal","color":"#222222","hAlign":"center","vAlign":"middle",)" +
    kTextTail + R"("box":{"x":null,"y":null,"width":null,"height":20}})";

// visible is pasted as raw JSON, so it must be the literal 'true' or 'false'; panel passes 'false'
// for both secondary axes.
std::string axis(const char* visible, const std::string& title) {
    return R"({"visible":)" + std::string(visible) +
           R"(,"axisLineVisible":true,"tickLineVisible":true,"titlePosition":"center","title":)" + title +
           R"(,"scale":"linear","min":null,"max":null,"invert":false,"grid":true,"gridColor":"#e0e0e0","gridWidth":1,"lineColor":"#666666","lineWidth":1,"tickColor":"#666666","tickWidth":1,"tickLength":6,"tickCount":5,"tickValues":[],"tickValueGap":2.0,"tickLabelFormat":"auto",)"
           R"("tickLabel":{"visible":true,"text":"","fontFamily":"Default","fontSize":12,"fontWeight":400,"fontStyle":"normal","color":"#333333","overflow":"clip","clip":true,"hAlign":"left","vAlign":"top","orientation":"horizontal","wrapMode":"none","widthMode":"auto","heightMode":"auto","box":)" +
           kAllNullBox + R"(},"showMinorTicks":false,"minorTickCount":0})";
}

// layers is JSON array text. Each secondary axis reuses its primary's title, so it differs from
// the primary only in visibility.
std::string panel(const std::string& layers) {
    return R"({"id":"panel_1","visible":true,"background":"#f8f8f8","borderColor":"#cccccc","borderWidth":1,"padding":{"left":56,"right":24,"top":24,"bottom":56},"clipContent":true,)"
           R"("title":{"visible":false,"text":"","fontFamily":"Default","fontSize":16,"fontStyle":"normal","color":"#111111",)" +
           kTextTail + R"("box":{"x":null,"y":null,"width":null,"height":24}},"xAxis":)" +
           axis("true", xAxisTitle("X")) + R"(,"xSecondary":)" + axis("false", xAxisTitle("X")) +
           R"(,"yAxis":)" + axis("true", kYAxisTitle) + R"(,"ySecondary":)" + axis("false", kYAxisTitle) +
           R"(,"layers":)" + layers + "}";
}

// Each mapping channel nests its mapping under a key suffixed with the layer type, here
// '-scatter'.
const std::string kScatterMapping =
    R"({"x":{"field":""},"y":{"field":""},"color":{"field":"","colorMapping-scatter":{"type":"bins","categories":[],"values":[],"minValue":"#150353ff","maxValue":"#f3f717ff"}},)"
    R"("size":{"field":"","sizeMapping-scatter":{"type":"contiguous","categories":[],"values":[],"minValue":3.0,"maxValue":12.0}},"label":{"field":"","labelMapping-scatter":{"categories":[],"values":[]}}})";
const std::string kScatterStyle =
    R"({"markerShape":"circle","fillColor":"#3366cc","strokeColor":"#1f3f7f","strokeWidth":1.0,"markerSize":6.0})";
const std::string kScatterStats =
    R"({"showMeanPoint":false,"meanPointShape":"diamond","meanPointColor":"#ff6633","meanPointStrokeColor":"#aa3311","meanPointStrokeWidth":1.0,"meanPointSize":10.0})";
const std::string kScatterConfig = R"({"jitterX":0.0,"jitterY":0.0,"domainPadding":0.05})";

// The histogram mapping has only data and color channels, and the data axis defaults to 'x'.
const std::string kHistogramMapping =
    R"({"data":{"field":"","axis":"x"},"color":{"field":"","colorMapping-histogram":{"type":"bins","categories":[],"values":[],"minValue":"#3355aaff","maxValue":"#88aaffff"}}})";
const std::string kHistogramStyle = R"({"fillColor":"#88aaff","strokeColor":"#3355aa","strokeWidth":1.0})";
const std::string kHistogramStats =
    R"({"showMeanLine":false,"meanLineColor":"#ff6633","meanLineWidth":2.0,"showMedianLine":false,"medianLineColor":"#33aa66","medianLineWidth":2.0})";
const std::string kHistogramConfig = R"({"binCount":20,"valueMode":"count","showEmptyBins":false,"domainPadding":0.05})";

// The groups are pasted in the order mapping, style, stats, config, which the exact comparisons
// require. Every layer built here has id 'layer_1' and primary axes.
std::string layer(const std::string& type, const std::string& mapping, const std::string& style,
                  const std::string& stats, const std::string& config) {
    return R"({"id":"layer_1","type":")" + type +
           R"(","visible":true,"opacity":1.0,"zIndex":0,"dataset":"","axisData":{"x":"primary","y":"primary"},"mapping":)" +
           mapping + R"(,"style":)" + style + R"(,"stats":)" + stats + R"(,"config":)" + config + "}";
}

// The default template's only layer is this scatter one.
const std::string kScatterLayer = layer("scatter", kScatterMapping, kScatterStyle, kScatterStats, kScatterConfig);
const std::string kHistogramLayer =
    layer("histogram", kHistogramMapping, kHistogramStyle, kHistogramStats, kHistogramConfig);

// legends and panels are JSON array texts; every other member is fixed at its default.
std::string completeTemplate(const std::string& legends, const std::string& panels) {
    return R"({"version":"2.0","fonts":[],"figure":{"width":1200,"height":800,"dpi":96,"background":"#ffffff","padding":{"left":24,"right":24,"top":24,"bottom":24},"title":)" +
           kFigureTitle + R"(,"titlePlacement":"center","legends":)" + legends +
           R"(},"datasets":[],"layout":{"rows":1,"cols":1,"gap":16},"panels":)" + panels + "}";
}

const std::string kDefaultLegends = "[" + legend("[" + kLegendElement + "]") + "]";
// The whole output for an empty template: one default legend with one element, and one panel
// holding one scatter layer.
const std::string kComplete = completeTemplate(kDefaultLegends, "[" + panel("[" + kScatterLayer + "]") + "]");

// Only runtime_error is caught, so any other exception fails the test; '(no failure)' marks a text
// that completes.
std::string failureOf(std::string_view text) {
    try {
        getCompleteJson(text, false);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no failure)";
}

// EXPECT, not ASSERT, because ASSERT needs a function returning void; a bad output marks the test
// failed and the test carries on.
rapidjson::Document parseOutput(const std::string& output) {
    rapidjson::Document doc;
    doc.Parse(output.data(), output.size());
    EXPECT_FALSE(doc.HasParseError());
    return doc;
}

// Writes with no blanks, matching the compact output that the string pieces above spell out.
std::string compactText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The compact text of the value at a JSON pointer in the completed template.
std::string fragment(std::string_view text, const char* pointer) {
    // Reparsing lets a case check the completed value itself instead of its position in the whole
    // text.
    const rapidjson::Document doc = parseOutput(getCompleteJson(text, false));
    const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(doc);
    // '(absent)' lets a case see a missing path as a plain mismatch instead of a null dereference.
    return value == nullptr ? "(absent)" : compactText(*value);
}

// Returns an empty list when the pointer misses or lands on a non-object, so such a case fails
// against its expected names.
std::vector<std::string> memberNames(std::string_view text, const char* pointer) {
    const rapidjson::Document doc = parseOutput(getCompleteJson(text, false));
    const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(doc);
    std::vector<std::string> names;
    if (value != nullptr && value->IsObject()) {
        for (const auto& member : value->GetObject()) {
            // Names are built with their stored length, so a name holding a NUL byte is kept whole
            // instead of cut at it.
            names.emplace_back(member.name.GetString(), member.name.GetStringLength());
        }
    }
    return names;
}

TEST(GetCompleteJson, EmptyObjectAndNullGiveTheWholeDefaultTemplate) {
    // null counts as an empty template, whitespace around the root is ignored, and a leading byte
    // order mark is skipped.
    for (const char* text : {"{}", "null", " \n{ }\t", "\xEF\xBB\xBFnull"}) {
        EXPECT_EQ(getCompleteJson(text, false), kComplete) << text;
    }
}

TEST(GetCompleteJson, HistogramLayerGetsTheHistogramGroupsOnly) {
    // Naming the type switches all four groups to the histogram ones; every other layer member
    // keeps the same defaults as the scatter layer.
    EXPECT_EQ(getCompleteJson(R"({"panels":[{"layers":[{"type":"histogram"}]}]})", false),
              completeTemplate(kDefaultLegends, "[" + panel("[" + kHistogramLayer + "]") + "]"));
}

struct FragmentCase {
    const char* name;
    const char* text;
    const char* pointer;
    std::string expected;
};

TEST(GetCompleteJson, UserValuesAreLaidOverTheDefaults) {
    // In 'object after a scalar replaces it', the duplicates apply in order: 1 first replaces the
    // default layout, then the object replaces that scalar whole, so rows and cols are not
    // restored. Two objects instead merge with each other and with the defaults. A user number
    // keeps its own spelling, so opacity 1 stays 1 over a default of 1.0. A user array replaces
    // the default array, and the items of legends, legend elements, panels and layers are then
    // completed one by one. An empty legends list completes to the default legends.
    const FragmentCase cases[] = {
        {"layout merged member by member", R"({"layout":{"rows":2}})", "/layout", R"({"rows":2,"cols":1,"gap":16})"},
        {"fonts kept as given", R"({"fonts":[{"family":"A","path":"a.ttf"}]})", "/fonts",
         R"([{"family":"A","path":"a.ttf"}])"},
        {"datasets kept as given", R"({"datasets":[{"name":"d"}]})", "/datasets", R"([{"name":"d"}])"},
        {"a value of another kind replaces", R"({"figure":{"padding":5}})", "/figure/padding", "5"},
        {"user integer stays integer", R"({"panels":[{"layers":[{"opacity":1}]}]})",
         "/panels/0/layers/0/opacity", "1"},
        {"user double stays double", R"({"figure":{"width":640.0}})", "/figure/width", "640.0"},
        {"axis completed around a title text", R"({"panels":[{"xAxis":{"title":{"text":"Time"}}}]})",
         "/panels/0/xAxis", axis("true", xAxisTitle("Time"))},
        {"arrays replace whole", R"({"panels":[{"xAxis":{"tickValues":[1,2.5]}}]})",
         "/panels/0/xAxis/tickValues", "[1,2.5]"},
        {"later duplicate wins", R"({"version":"1","version":"3"})", "/version", R"("3")"},
        {"duplicate objects merge into one", R"({"layout":{"rows":2},"layout":{"cols":3}})", "/layout",
         R"({"rows":2,"cols":3,"gap":16})"},
        {"object after a scalar replaces it", R"({"layout":1,"layout":{"gap":2}})", "/layout", R"({"gap":2})"},
        {"later empty list completes", R"({"figure":{"legends":[1],"legends":[]}})", "/figure/legends",
         kDefaultLegends},
        {"every legend completed", R"({"figure":{"legends":[{"id":"a"},{}]}})", "/figure/legends/1",
         legend("[" + kLegendElement + "]")},
        {"every legend element completed", R"({"figure":{"legends":[{"legendElements":[{"iconSize":30},{}]}]}})",
         "/figure/legends/0/legendElements/1", kLegendElement},
        {"legend element member replaced", R"({"figure":{"legends":[{"legendElements":[{"iconSize":30}]}]}})",
         "/figure/legends/0/legendElements/0/iconSize", "30"},
        {"second panel's layers completed", R"({"panels":[{},{"layers":[{"type":"histogram"}]}]})",
         "/panels/1/layers/0", kHistogramLayer},
        {"user members of a group stay", R"({"panels":[{"layers":[{"type":"histogram","mapping":{"x":{"field":"a"}}}]}]})",
         "/panels/0/layers/0/mapping",
         kHistogramMapping.substr(0, kHistogramMapping.size() - 1) + R"(,"x":{"field":"a"}})"},
        {"group member replaced in place", R"({"panels":[{"layers":[{"style":{"extra":1,"fillColor":"red"}}]}]})",
         "/panels/0/layers/0/style",
         R"({"markerShape":"circle","fillColor":"red","strokeColor":"#1f3f7f","strokeWidth":1.0,"markerSize":6.0,"extra":1})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fragment(c.text, c.pointer), c.expected) << c.name;
    }
}

struct MemberOrderCase {
    const char* name;
    std::string text;
    const char* pointer;
    std::vector<std::string> names;
};

TEST(GetCompleteJson, KeysTheDefaultsLackStayAfterTheDefaults) {
    // The x axis title's default members in their order, then the user's extra key last.
    const std::vector<std::string> textMembers = {
        "visible", "text", "fontFamily", "fontSize", "fontStyle", "color", "overflow", "clip",
        "orientation", "wrapMode", "widthMode", "heightMode", "box", "extra"};
    const MemberOrderCase cases[] = {
        {"top level", R"({"extra":1,"version":"2.0","layout":{},"layout":{}})", "",
         {"version", "fonts", "figure", "datasets", "layout", "panels", "extra"}},
        {"figure", R"({"figure":{"extra":1,"width":5}})", "/figure",
         {"width", "height", "dpi", "background", "padding", "title", "titlePlacement", "legends", "extra"}},
        {"axis title", R"({"panels":[{"xAxis":{"title":{"extra":1}}}]})", "/panels/0/xAxis/title", textMembers},
        {"names with NUL bytes stay apart", R"({"a":1,"a\u0000b":2})", "",
         {"version", "fonts", "figure", "datasets", "layout", "panels", "a", std::string("a\0b", 3)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(memberNames(c.text, c.pointer), c.names) << c.name;
    }
}

// Members named k0, k1, ... with value 0, each preceded by a comma.
std::string numberedMembers(int count) {
    std::string text;
    // numberedMembers(2) gives ,"k0":0,"k1":0. The leading comma lets the text follow another
    // member, and substr(1) drops it where the text comes first.
    for (int i = 0; i < count; ++i) text += ",\"k" + std::to_string(i) + "\":0";
    return text;
}

// Past a handful of members the merge finds names through an index: the same
// member of a repeated name must win as when it scans.
TEST(GetCompleteJson, LargeObjectsMergeLikeSmallOnes) {
    const std::string forty = numberedMembers(40);
    struct Case {
        const char* name;
        std::string text;
        const char* pointer;
        std::string expected;
    };
    // First case traced: the second 'x' merges into the first 'x' object. Its 'a':3 lands on the
    // first 'a' and leaves 'a':2 alone, 'k39' is replaced in place, and 'new' goes last.
    const Case cases[] = {
        {"the first of a repeated name is merged into",
         R"({"x":{"a":1,"a":2)" + forty + R"(},"x":{"a":3,"k39":"z","new":1}})", "/x",
         R"({"a":3,"a":2)" + numberedMembers(39) + R"(,"k39":"z","new":1})"},
        // The root grows past the handful while the user's members are added to it.
        {"a name added past the index's start is found again", "{" + forty.substr(1) + R"(,"k3":9})", "/k3", "9"},
        {"an object added past the index's start is merged into",
         "{" + forty.substr(1) + R"(,"a":{"b":1},"a":{"c":2}})", "/a", R"({"b":1,"c":2})"},
        {"nested objects of a large object merge",
         R"({"figure":{"title":{"text":"t"})" + forty + R"(},"figure":{"title":{"fontSize":9}}})", "/figure/title/text",
         R"("t")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fragment(c.text, c.pointer), c.expected) << c.name;
    }
    // Six default names plus k0 to k39 give 46. The repeated k3 and k0 and the given version
    // replace existing members instead of adding names.
    EXPECT_EQ(memberNames("{" + forty.substr(1) + R"(,"k3":9,"k0":1,"version":"1"})", "").size(), 6u + 40u);
}

TEST(GetCompleteJson, PrettyFormIndentsFourBlanksPerLevel) {
    const std::string pretty = getCompleteJson("{}", true);
    // Reparsed and written compactly, the pretty text equals the compact one, so the two forms
    // differ only in layout.
    EXPECT_EQ(compactText(parseOutput(pretty)), kComplete);
    // rfind from position 0 tests whether the text starts with this; 'width' is two levels deep,
    // at eight blanks.
    EXPECT_EQ(pretty.rfind("{\n    \"version\": \"2.0\",\n    \"fonts\": [],\n    \"figure\": {\n        \"width\": 1200,\n", 0), 0u);
    // The figure title's box is at level three, twelve blanks, and its members at sixteen.
    EXPECT_NE(pretty.find("\n            \"box\": {\n                \"x\": null,\n"), std::string::npos);
    // The end, traced: domainPadding in the last layer's config is at 24 blanks. config, the
    // layer, layers, the panel, panels and the root then close at 20, 16, 12, 8, 4 and 0 blanks.
    const std::string ending = "\"domainPadding\": 0.05\n" + std::string(20, ' ') + "}\n" + std::string(16, ' ') +
                               "}\n" + std::string(12, ' ') + "]\n" + std::string(8, ' ') + "}\n    ]\n}";
    // Keeps substr from throwing when the output is shorter than the expected ending.
    ASSERT_GE(pretty.size(), ending.size());
    EXPECT_EQ(pretty.substr(pretty.size() - ending.size()), ending);
}

struct MessageCase {
    const char* name;
    std::string text;
    std::string message;
};

TEST(GetCompleteJson, FailuresNameTheFirstOffendingLocation) {
    // Parse failures keep the parser's offset and message under this prefix; structural failures
    // carry the normalizeTemplate prefix instead.
    const std::string parse = "getCompleteJson: failed to parse template JSON at offset ";
    const std::string n = "normalizeTemplate: ";
    // The rows fix the check order: the root's kind first, then the figure, then all legends
    // before any legend's elements, then all panels before any panel's layers. Each panel's
    // layers, including their type, are checked in full before the next panel's layers, and within
    // a layer mapping comes before style. Layer types compare exactly, so 'Scatter' is refused,
    // and a null figure is refused although a null root is accepted.
    const MessageCase cases[] = {
        {"empty", "", parse + "0: The document is empty."},
        {"blanks", "  ", parse + "2: The document is empty."},
        {"trailing value", "{} x", parse + "3: The document root must not be followed by other values."},
        {"trailing comma", R"({"a":1,})", parse + "7: Missing a name for object member."},
        {"overflowing number", R"({"a":2e308,"b":1})", parse + "5: Number too big to be stored in double."},
        {"root array", "[]", n + "template root must be a JSON object"},
        {"root number", "1", n + "template root must be a JSON object"},
        {"root string", R"("s")", n + "template root must be a JSON object"},
        {"figure number", R"({"figure":1})", n + "'figure' must be an object"},
        {"figure null", R"({"figure":null})", n + "'figure' must be an object"},
        {"legends object", R"({"figure":{"legends":{}}})", n + "'figure.legends' must be an array"},
        {"legend number", R"({"figure":{"legends":[{},1]}})", n + "'figure.legends[1]' must be an object"},
        {"legend elements", R"({"figure":{"legends":[{},{"legendElements":3}]}})",
         n + "'figure.legends[1].legendElements' must be an array"},
        {"legend element", R"({"figure":{"legends":[{"legendElements":[{},"x"]}]}})",
         n + "'figure.legends[0].legendElements[1]' must be an object"},
        {"panels object", R"({"panels":{}})", n + "'panels' must be an array"},
        {"panel number", R"({"panels":[1]})", n + "'panels[0]' must be an object"},
        {"layers null", R"({"panels":[{},{"layers":null}]})", n + "'panels[1].layers' must be an array"},
        {"layer array", R"({"panels":[{"layers":[{},[]]}]})", n + "'panels[0].layers[1]' must be an object"},
        {"type null", R"({"panels":[{"layers":[{"type":null}]}]})",
         n + "'panels[0].layers[0].type' must be a non-empty string"},
        {"type empty", R"({"panels":[{"layers":[{"type":""}]}]})",
         n + "'panels[0].layers[0].type' must be a non-empty string"},
        {"type number", R"({"panels":[{},{"layers":[{},{"type":5}]}]})",
         n + "'panels[1].layers[1].type' must be a non-empty string"},
        {"type capitalised", R"({"panels":[{"layers":[{"type":"Scatter"}]}]})",
         n + "unsupported layer type 'Scatter' at 'panels[0].layers[0].type'"},
        {"scatter mapping", R"({"panels":[{"layers":[{"mapping":1}]}]})",
         n + "'panels[0].layers[0].mapping' must be an object"},
        {"scatter stats", R"({"panels":[{"layers":[{"stats":"x"}]}]})",
         n + "'panels[0].layers[0].stats' must be an object"},
        {"histogram style", R"({"panels":[{"layers":[{"type":"histogram","style":null}]}]})",
         n + "'panels[0].layers[0].style' must be an object"},
        {"histogram config", R"({"panels":[{"layers":[{"type":"histogram","config":[]}]}]})",
         n + "'panels[0].layers[0].config' must be an object"},
        {"figure before panels", R"({"panels":[1],"figure":2})", n + "'figure' must be an object"},
        {"legends before panels", R"({"panels":[1],"figure":{"legends":[2]}})",
         n + "'figure.legends[0]' must be an object"},
        {"all legends before their elements", R"({"figure":{"legends":[{"legendElements":1},2]}})",
         n + "'figure.legends[1]' must be an object"},
        {"all panels before their layers", R"({"panels":[{"layers":[{"type":"x"}]},1]})",
         n + "'panels[1]' must be an object"},
        {"panel's layers before the next panel", R"({"panels":[{"layers":[{"type":"x"}]},{"layers":2}]})",
         n + "unsupported layer type 'x' at 'panels[0].layers[0].type'"},
        {"mapping before style", R"({"panels":[{"layers":[{"style":1,"mapping":2}]}]})",
         n + "'panels[0].layers[0].mapping' must be an object"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(c.text), c.message) << c.name;
    }
}

// nestedArrays(2) is [[]]; depth counts the levels added under whatever contains the text.
std::string nestedArrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// A string of the text could be longer than the document holds: refused unread.
TEST(GetCompleteJson, TextsOf4GiBAreRefusedUnread) {
    // ASSERT stops the test if the buffer could not be mapped, since there would be no text to
    // pass.
    const UntouchedBytes huge(kMaxJsonStringBytes + 1);
    ASSERT_TRUE(huge.mapped());
    // The text's size alone decides the refusal, and the message names the 4 GiB bound.
    EXPECT_EQ(failureOf(huge.view()), "getCompleteJson: template JSON is 4 GiB or longer");
}

TEST(GetCompleteJson, NestingIsBoundedAt512Levels) {
    // At the limit the deepest values still merge, copy and write in both forms.
    EXPECT_EQ(fragment(R"({"extra":)" + nestedArrays(511) + "}", "/extra"), nestedArrays(511));
    // Four objects (root, figure, title, box) plus 508 arrays also make 512 levels, this time
    // through defaults that must be merged and copied.
    EXPECT_EQ(fragment(R"({"figure":{"title":{"box":{"x":)" + nestedArrays(508) + "}}}}", "/figure/title/box/x"),
              nestedArrays(508));
    // The pretty writer must reach the deepest level too.
    const std::string deepPretty = getCompleteJson(R"({"extra":)" + nestedArrays(511) + "}", true);
    EXPECT_EQ(compactText(parseOutput(deepPretty)["extra"]), nestedArrays(511));

    // '{"a":' is five bytes, so offset 516 is the 512th '[', the one that opens level 513 under
    // the root object.
    EXPECT_EQ(failureOf(R"({"a":)" + std::string(512, '[')),
              "getCompleteJson: failed to parse template JSON at offset 516: Nesting too deep.");
    // With no object around them, the 513th bracket is refused, at offset 512.
    EXPECT_EQ(failureOf(std::string(100000, '[')),
              "getCompleteJson: failed to parse template JSON at offset 512: Nesting too deep.");
}

}  // namespace

namespace {

// listOf("1", 3) gives [1,1,1].
std::string listOf(const std::string& item, std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : ",") + item;
    return text + "]";
}

// Every "{}" panel would come back as kilobytes of defaults.
TEST(GetCompleteJson, TemplatesHoldAtMost4096Records) {
    const std::string limit = "' takes the template past 4096 panels, layers, legends and legend elements";
    // The default legend, then panels of one layer each.
    const std::string fits = R"({"panels":)" + listOf(R"({"layers":[{}]})", 2047) + "}";
    EXPECT_EQ(failureOf(fits), "(no failure)");
    // One more panel and its layer bring the total to 4098, and the refusal names the list being
    // counted when the limit was passed.
    EXPECT_EQ(failureOf(R"({"panels":)" + listOf(R"({"layers":[{}]})", 2048) + "}"),
              "normalizeTemplate: 'panels[2047].layers" + limit);
    // The list is refused for its size before its items are checked, although each item, a number,
    // would also fail as not an object.
    EXPECT_EQ(failureOf(R"({"figure":{"legends":)" + listOf("1", 5000) + "}}"),
              "normalizeTemplate: 'figure.legends" + limit);
    // A name given twice inside a panel or legend: the merge over its defaults
    // keeps the last list, and the count looks at the same one.
    EXPECT_EQ(failureOf(R"({"panels":[{"layers":[],"layers":)" + listOf("{}", 5000) + "}]}"),
              "normalizeTemplate: 'panels[0].layers" + limit);
    // The later one-item list wins the merge, so the 5000-item list is never counted.
    EXPECT_EQ(failureOf(R"({"panels":[{"layers":)" + listOf("{}", 5000) + R"(,"layers":[{}]}]})"), "(no failure)");
    EXPECT_EQ(failureOf(R"({"figure":{"legends":[{"legendElements":[],"legendElements":)" + listOf("{}", 5000) +
                        "}]}}"),
              "normalizeTemplate: 'figure.legends[0].legendElements" + limit);
    // At the root the merge leaves one member of each name: the last list of the user's.
    EXPECT_EQ(failureOf(R"({"panels":[],"panels":)" + listOf("1", 5000) + "}"), "normalizeTemplate: 'panels" + limit);
    // The two figures merge and the second one's empty legends wins; an empty list completes to
    // the one default legend, so nothing passes the limit.
    EXPECT_EQ(failureOf(R"({"figure":{"legends":)" + listOf("1", 5000) + R"(},"figure":{"legends":[]}})"),
              "(no failure)");
    // The root's own kind is checked first.
    EXPECT_EQ(failureOf("[" + listOf("{}", 5000) + "]"), "normalizeTemplate: template root must be a JSON object");
}

}  // namespace
