#include "python/draw_commands_dict.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

// Every object is made through the C API, whose failures leave Python's own
// exception set (MemoryError when memory runs out, UnicodeDecodeError for a
// text that is not UTF-8), and error_already_set carries it out unchanged:
// the binding library's wrappers report a failed allocation as RuntimeError.
// Lists and tuples are made at their final size and filled in place: a scatter
// of a million points is a million tuples, and appends would grow the lists.

// An entry of a long list, counted as some tens of pixels' painting.
constexpr std::uint64_t kEntryWork = 64;

PyObject* checked(PyObject* object) {
    if (object == nullptr) throw py::error_already_set();
    return object;
}

py::object owned(PyObject* object) { return py::reinterpret_steal<py::object>(checked(object)); }

PyObject* newFloat(float value) { return checked(PyFloat_FromDouble(static_cast<double>(value))); }  // exact widening

PyObject* newInt(unsigned long value) { return checked(PyLong_FromUnsignedLong(value)); }

py::object word(const char* text) { return owned(PyUnicode_FromString(text)); }

py::object utf8Text(const std::string& text) {
    return owned(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

// The keys inserted in the order given, once every value is made.
py::object dictOf(std::initializer_list<std::pair<const char*, py::object>> items) {
    py::object dict = owned(PyDict_New());
    for (const auto& [key, value] : items) {
        if (PyDict_SetItemString(dict.ptr(), key, value.ptr()) != 0) throw py::error_already_set();
    }
    return dict;
}

// A list of empty slots filled one by one, kept out of the collector's sight
// until it is full: the cancel check runs Python code between slots (signal
// handlers, and the collections and finalizers it lets happen), which could
// otherwise reach the empty slots through gc.get_objects().
class ListBuilder {
public:
    explicit ListBuilder(std::size_t size) : list_(owned(PyList_New(static_cast<Py_ssize_t>(size)))) {
        PyObject_GC_UnTrack(list_.ptr());
    }

    void set(std::size_t index, PyObject* item) { PyList_SET_ITEM(list_.ptr(), static_cast<Py_ssize_t>(index), item); }

    py::object finish() {
        PyObject_GC_Track(list_.ptr());
        return std::move(list_);
    }

private:
    py::object list_;  // released untracked when filling fails
};

py::object colorToTuple(const Color& color) {
    py::object tuple = owned(PyTuple_New(4));
    PyTuple_SET_ITEM(tuple.ptr(), 0, newInt(color.r));
    PyTuple_SET_ITEM(tuple.ptr(), 1, newInt(color.g));
    PyTuple_SET_ITEM(tuple.ptr(), 2, newInt(color.b));
    PyTuple_SET_ITEM(tuple.ptr(), 3, newInt(color.a));
    return tuple;
}

py::object rectToTuple(const RectF& rect) {
    py::object tuple = owned(PyTuple_New(4));
    PyTuple_SET_ITEM(tuple.ptr(), 0, newFloat(rect.x));
    PyTuple_SET_ITEM(tuple.ptr(), 1, newFloat(rect.y));
    PyTuple_SET_ITEM(tuple.ptr(), 2, newFloat(rect.width));
    PyTuple_SET_ITEM(tuple.ptr(), 3, newFloat(rect.height));
    return tuple;
}

py::object pointsToList(const std::vector<PointF>& points, CancelCheck& cancel) {
    ListBuilder list(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        cancel.count(kEntryWork);
        py::object point = owned(PyTuple_New(2));
        PyTuple_SET_ITEM(point.ptr(), 0, newFloat(points[i].x));
        PyTuple_SET_ITEM(point.ptr(), 1, newFloat(points[i].y));
        list.set(i, point.release().ptr());
    }
    return list.finish();
}

// Runs of equal colours share one tuple: tuples are immutable, and per-point
// fills usually repeat a few bin colours.
py::object colorsToList(const std::vector<Color>& colors, CancelCheck& cancel) {
    ListBuilder list(colors.size());
    py::object last;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        cancel.count(kEntryWork);
        if (i == 0 || colors[i] != colors[i - 1]) last = colorToTuple(colors[i]);
        list.set(i, last.inc_ref().ptr());
    }
    return list.finish();
}

py::object floatsToList(const std::vector<float>& values, CancelCheck& cancel) {
    ListBuilder list(values.size());
    py::object last;
    for (std::size_t i = 0; i < values.size(); ++i) {
        cancel.count(kEntryWork);
        // Bitwise equal values only, so 0.0 and -0.0 stay apart.
        if (i == 0 || std::memcmp(&values[i], &values[i - 1], sizeof(float)) != 0) last = owned(newFloat(values[i]));
        list.set(i, last.inc_ref().ptr());
    }
    return list.finish();
}

py::object toFloat(float value) { return owned(newFloat(value)); }

const char* capWord(LineCap cap) { return wordOf(cap); }

const char* joinWord(LineJoin join) { return wordOf(join); }

const char* styleWord(FontStyle style) { return wordOf(style); }

const char* hAlignWord(HAlign align) { return wordOf(align); }

const char* vAlignWord(VAlign align) { return wordOf(align); }

const char* shapeWord(MarkerShape shape) { return wordOf(shape); }

py::object boxCommandToDict(const BoxCommand& box) {
    return dictOf({{"type", word("box")},
                   {"rect", rectToTuple(box.rect)},
                   {"fill", colorToTuple(box.fill)},
                   {"stroke", colorToTuple(box.stroke)},
                   {"stroke_width", toFloat(box.strokeWidth)}});
}

py::object polylineCommandToDict(const PolylineCommand& line, CancelCheck& cancel) {
    return dictOf({{"type", word("polyline")},
                   {"points", pointsToList(line.points, cancel)},
                   {"color", colorToTuple(line.color)},
                   {"width", toFloat(line.width)},
                   {"cap", word(capWord(line.cap))},
                   {"join", word(joinWord(line.join))}});
}

py::object textCommandToDict(const TextCommand& text) {
    return dictOf({{"type", word("text")},
                   {"box", rectToTuple(text.box)},
                   {"text", utf8Text(text.text)},
                   {"color", colorToTuple(text.color)},
                   {"font_family", utf8Text(text.fontFamily)},
                   {"font_size", toFloat(text.fontSize)},
                   {"font_weight", owned(newInt(text.fontWeight))},
                   {"font_style", word(styleWord(text.fontStyle))},
                   {"h_align", word(hAlignWord(text.hAlign))},
                   {"v_align", word(vAlignWord(text.vAlign))},
                   {"clip_to_box", py::reinterpret_borrow<py::object>(text.clipToBox ? Py_True : Py_False)}});
}

py::object markersCommandToDict(const MarkersCommand& markers, CancelCheck& cancel) {
    return dictOf({{"type", word("markers")},
                   {"shape", word(shapeWord(markers.shape))},
                   {"positions", pointsToList(markers.positions, cancel)},
                   {"fills", colorsToList(markers.fills, cancel)},
                   {"stroke", colorToTuple(markers.stroke)},
                   {"sizes", floatsToList(markers.sizes, cancel)},
                   {"stroke_width", toFloat(markers.strokeWidth)}});
}

py::object pushClipRectCommandToDict(const PushClipRectCommand& push) {
    return dictOf({{"type", word("push_clip_rect")}, {"rect", rectToTuple(push.rect)}});
}

py::object popClipRectCommandToDict(const PopClipRectCommand&) {
    return dictOf({{"type", word("pop_clip_rect")}});
}

struct CommandToDict {
    CancelCheck& cancel;

    py::object operator()(const BoxCommand& c) const { return boxCommandToDict(c); }
    py::object operator()(const PolylineCommand& c) const { return polylineCommandToDict(c, cancel); }
    py::object operator()(const TextCommand& c) const { return textCommandToDict(c); }
    py::object operator()(const MarkersCommand& c) const { return markersCommandToDict(c, cancel); }
    py::object operator()(const PushClipRectCommand& c) const { return pushClipRectCommandToDict(c); }
    py::object operator()(const PopClipRectCommand& c) const { return popClipRectCommandToDict(c); }
};

}  // namespace

py::dict drawListToDict(const DrawList& list, CancelCheck& cancel) {
    ListBuilder commands(list.commands.size());
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        cancel.count(1024);  // a dictionary of some ten keys
        commands.set(i, std::visit(CommandToDict{cancel}, list.commands[i]).release().ptr());
    }
    py::object figure = dictOf({{"width", owned(newInt(list.width))},
                                {"height", owned(newInt(list.height))},
                                {"background", colorToTuple(list.background)},
                                {"commands", commands.finish()}});
    return py::reinterpret_steal<py::dict>(figure.release());
}
