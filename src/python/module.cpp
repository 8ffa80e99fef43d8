// The _kestrin module: the class Plot over PyPlot and the module functions.

#include "plot/draw/build_draw_list.h"
#include "plot/bind/plot_state.h"
#include "python/data_ingestion.h"
#include "python/draw_commands_dict.h"
#include "python/exception_translation.h"
#include "render/cpu_renderer.h"
#include "template/normalize_template.h"
#include "template/property_path.h"
#include "text/stb_text_engine.h"

#include <pybind11/pybind11.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace py = pybind11;

namespace {

// Painting, encoding and the dictionaries call this every millisecond or so of
// their work: a signal that has arrived meanwhile (Ctrl-C) runs its Python
// handler, and what the handler raised, KeyboardInterrupt by default, abandons
// the call unchanged.
void raisePendingSignal(void*) {
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// One plot's whole state between calls: the state every render reads, and what
// its views point into.
class PyPlot {
public:
    explicit PyPlot(PlotState state) : state_(std::move(state)) {}

    // The state's engine pointer names this object's own default engine: the
    // source of a move keeps none.
    PyPlot(PyPlot&& other) noexcept
        : state_(std::move(other.state_)),
          defaultEngine_(std::move(other.defaultEngine_)),
          columns_(std::move(other.columns_)) {
        state_.textEngine = defaultEngine_.get();
        other.state_.textEngine = nullptr;
    }
    PyPlot& operator=(PyPlot&&) = delete;
    PyPlot(const PyPlot&) = delete;
    PyPlot& operator=(const PyPlot&) = delete;

    // The value is converted first: a value set() refuses is reported even
    // when the property is empty too.
    PyPlot& set(const std::string& property, const py::object& value) {
        const PropertyValue converted = toPropertyValue(value);
        setProperty(state_.templateDoc, property, converted);
        return *this;
    }

    PyPlot& setJsonRaw(const std::string& property, const std::string& json) {
        ::setJsonRaw(state_.templateDoc, property, json);
        return *this;
    }

    // A font that fails to register leaves no default engine at all, whatever
    // was set before.
    PyPlot& setDefaultFont(const std::string& fontPath) {
        const std::filesystem::path path(fontPath);
        defaultEngine_.reset();
        state_.textEngine = nullptr;
        auto engine = std::make_shared<Kestrin::StbTextEngine>();
        if (!fontPath.empty()) engine->registerFont("Default", path, 400, FontStyle::Normal);
        defaultEngine_ = std::move(engine);
        state_.textEngine = defaultEngine_.get();
        return *this;
    }

    PyPlot& withData(const std::string& datasetField, const py::object& data) {
        ingestData(state_, columns_, datasetField, data);
        return *this;
    }

    py::dict getCommands() {
        requireDefaultEngine("get_commands()");
        CancelCheck cancel(&raisePendingSignal, nullptr);
        return drawListToDict(buildDrawList(state_), cancel);
    }

    // The path is taken as given: no extension added, relative to the working folder.
    void writePng(const std::string& outputPath) {
        // Held to the end: a signal handler run by the cancel check may replace
        // the default font, or fail to, while text is still being painted.
        const std::shared_ptr<Kestrin::StbTextEngine> engine = requireDefaultEngine("write_png()");
        CpuRenderer::writePng(state_, std::filesystem::path(outputPath), CancelCheck(&raisePendingSignal, nullptr));
    }

private:
    // Every render lays text out with the default engine, to which the state
    // points; the core registers the template's fonts into it.
    std::shared_ptr<Kestrin::StbTextEngine> requireDefaultEngine(const char* method) {
        if (!defaultEngine_) {
            throw py::value_error(std::string(method) +
                                  " requires a default font in Python; call set_default_font(path_to_ttf) first");
        }
        return defaultEngine_;
    }

    static PropertyValue toPropertyValue(const py::object& value) {
        PyObject* object = value.ptr();
        if (Py_TYPE(object) == &PyBool_Type) return object == Py_True;
        if (PyLong_Check(object)) return value.cast<int>();
        if (PyFloat_Check(object)) return value.cast<double>();
        if (PyUnicode_Check(object)) return value.cast<std::string>();
        if (value.is_none()) {
            throw py::type_error("set() does not accept None; use set_json_raw(property, \"null\")");
        }
        throw py::type_error("set() value must be bool, int, float, or str");
    }

    PlotState state_;
    std::shared_ptr<Kestrin::StbTextEngine> defaultEngine_;  // present once a default font is set
    // Declared last: destroyed first, releasing arrays while the views that
    // point into them are no longer used.
    OwnedColumnMap columns_;
};

PyPlot makePyPlot(const std::string& path) { return PyPlot(plot(std::filesystem::path(path))); }

void bindModule(py::module_& m) {
    registerExceptionTranslation();
    m.doc() = "Python bindings for Kestrin";

    py::class_<PyPlot> plotClass(m, "Plot");
    const auto editing = py::return_value_policy::reference_internal;
    plotClass.def("set", &PyPlot::set, py::arg("property"), py::arg("value"), editing);
    for (const char* name : {"set_json_raw", "setJsonRaw"}) {
        plotClass.def(name, &PyPlot::setJsonRaw, py::arg("property"), py::arg("json"), editing);
    }
    for (const char* name : {"set_default_font", "setDefaultFont"}) {
        plotClass.def(name, &PyPlot::setDefaultFont, py::arg("font_path"), editing);
    }
    for (const char* name : {"with_data", "withData"}) {
        plotClass.def(name, &PyPlot::withData, py::arg("dataset_field"), py::arg("data"), editing);
    }
    for (const char* name : {"get_commands", "getCommands"}) {
        plotClass.def(name, &PyPlot::getCommands);
    }
    for (const char* name : {"write_png", "writePng"}) {
        plotClass.def(name, &PyPlot::writePng, py::arg("output_path"));
    }

    m.def("plot", &makePyPlot, py::arg("path"));
    for (const char* name : {"get_complete_json", "getCompleteJson"}) {
        m.def(
            name, [](const std::string& templateJson, bool pretty) { return getCompleteJson(templateJson, pretty); },
            py::arg("template_json"), py::arg("pretty") = true);
    }
}

}  // namespace

PYBIND11_MODULE(_kestrin, m, py::multiple_interpreters::not_supported()) { bindModule(m); }
