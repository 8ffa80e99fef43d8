#pragma once
// Wrappers that place one object of a template where it belongs, so that a
// test row states only the part it is about.

#include "template/compile_template.h"

#include <string>

namespace compile_test {

inline std::string panel(const std::string& object) {
    return R"({"panels":[)" + object + "]}";
}

inline std::string layer(const std::string& object) {
    return panel(R"({"layers":[)" + object + "]}");
}

inline std::string axis(const std::string& key, const std::string& object) {
    return panel(R"({")" + key + R"(":)" + object + "}");
}

inline std::string figure(const std::string& object) {
    return R"({"figure":)" + object + "}";
}

inline std::string legend(const std::string& object) {
    return figure(R"({"legends":[)" + object + "]}");
}

inline std::string legendElement(const std::string& object) {
    return legend(R"({"legendElements":[)" + object + "]}");
}

inline PlotSpec compileText(const std::string& text) {
    const TemplateDocument doc = parseJsonText(text, "test template");
    return compileTemplateToSpec(doc);
}

}  // namespace compile_test
