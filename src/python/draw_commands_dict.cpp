#include "python/draw_commands_dict.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace py = pybind11;

namespace {

// Lists and tuples are made at their final size and filled in place: a scatter
// of a million points is a million tuples, and appends would grow the lists.

// An entry of a long list, counted as some tens of pixels' painting.
constexpr std::uint64_t kEntryWork = 64;

PyObject* newFloat(float value) {
    PyObject* object = PyFloat_FromDouble(static_cast<double>(value));  // exact widening
    if (object == nullptr) throw py::error_already_set();
    return object;
}

PyObject* newInt(unsigned long value) {
    PyObject* object = PyLong_FromUnsignedLong(value);
    if (object == nullptr) throw py::error_already_set();
    return object;
}

py::tuple colorToTuple(const Color& color) {
    py::tuple tuple(4);
    PyTuple_SET_ITEM(tuple.ptr(), 0, newInt(color.r));
    PyTuple_SET_ITEM(tuple.ptr(), 1, newInt(color.g));
    PyTuple_SET_ITEM(tuple.ptr(), 2, newInt(color.b));
    PyTuple_SET_ITEM(tuple.ptr(), 3, newInt(color.a));
    return tuple;
}

py::tuple rectToTuple(const RectF& rect) {
    py::tuple tuple(4);
    PyTuple_SET_ITEM(tuple.ptr(), 0, newFloat(rect.x));
    PyTuple_SET_ITEM(tuple.ptr(), 1, newFloat(rect.y));
    PyTuple_SET_ITEM(tuple.ptr(), 2, newFloat(rect.width));
    PyTuple_SET_ITEM(tuple.ptr(), 3, newFloat(rect.height));
    return tuple;
}

py::list pointsToList(const std::vector<PointF>& points, CancelCheck& cancel) {
    py::list list(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        cancel.count(kEntryWork);
        py::tuple point(2);
        PyTuple_SET_ITEM(point.ptr(), 0, newFloat(points[i].x));
        PyTuple_SET_ITEM(point.ptr(), 1, newFloat(points[i].y));
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), point.release().ptr());
    }
    return list;
}

// Runs of equal colours share one tuple: tuples are immutable, and per-point
// fills usually repeat a few bin colours.
py::list colorsToList(const std::vector<Color>& colors, CancelCheck& cancel) {
    py::list list(colors.size());
    py::tuple last;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        cancel.count(kEntryWork);
        if (i == 0 || colors[i] != colors[i - 1]) last = colorToTuple(colors[i]);
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), last.inc_ref().ptr());
    }
    return list;
}

py::list floatsToList(const std::vector<float>& values, CancelCheck& cancel) {
    py::list list(values.size());
    py::object last;
    for (std::size_t i = 0; i < values.size(); ++i) {
        cancel.count(kEntryWork);
        // Bitwise equal values only, so 0.0 and -0.0 stay apart.
        if (i == 0 || std::memcmp(&values[i], &values[i - 1], sizeof(float)) != 0) {
            last = py::reinterpret_steal<py::object>(newFloat(values[i]));
        }
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), last.inc_ref().ptr());
    }
    return list;
}

py::float_ toFloat(float value) { return py::reinterpret_steal<py::float_>(newFloat(value)); }

const char* capWord(LineCap cap) {
    switch (cap) {
        case LineCap::Butt: return "butt";
        case LineCap::Square: return "square";
        case LineCap::Round: return "round";
    }
    return "butt";
}

const char* joinWord(LineJoin join) {
    switch (join) {
        case LineJoin::Miter: return "miter";
        case LineJoin::Bevel: return "bevel";
        case LineJoin::Round: return "round";
    }
    return "miter";
}

const char* styleWord(FontStyle style) {
    switch (style) {
        case FontStyle::Normal: return "normal";
        case FontStyle::Italic: return "italic";
        case FontStyle::Oblique: return "oblique";
    }
    return "normal";
}

const char* hAlignWord(HAlign align) {
    switch (align) {
        case HAlign::Left: return "left";
        case HAlign::Center: return "center";
        case HAlign::Right: return "right";
    }
    return "left";
}

const char* vAlignWord(VAlign align) {
    switch (align) {
        case VAlign::Top: return "top";
        case VAlign::Middle: return "middle";
        case VAlign::Bottom: return "bottom";
    }
    return "top";
}

const char* shapeWord(MarkerShape shape) {
    switch (shape) {
        case MarkerShape::Circle: return "circle";
        case MarkerShape::Square: return "square";
        case MarkerShape::Diamond: return "diamond";
        case MarkerShape::Triangle: return "triangle";
    }
    return "circle";
}

py::dict boxCommandToDict(const BoxCommand& box) {
    py::dict dict;
    dict["type"] = "box";
    dict["rect"] = rectToTuple(box.rect);
    dict["fill"] = colorToTuple(box.fill);
    dict["stroke"] = colorToTuple(box.stroke);
    dict["stroke_width"] = toFloat(box.strokeWidth);
    return dict;
}

py::dict polylineCommandToDict(const PolylineCommand& line, CancelCheck& cancel) {
    py::dict dict;
    dict["type"] = "polyline";
    dict["points"] = pointsToList(line.points, cancel);
    dict["color"] = colorToTuple(line.color);
    dict["width"] = toFloat(line.width);
    dict["cap"] = capWord(line.cap);
    dict["join"] = joinWord(line.join);
    return dict;
}

py::dict textCommandToDict(const TextCommand& text) {
    py::dict dict;
    dict["type"] = "text";
    dict["box"] = rectToTuple(text.box);
    dict["text"] = py::str(text.text);
    dict["color"] = colorToTuple(text.color);
    dict["font_family"] = py::str(text.fontFamily);
    dict["font_size"] = toFloat(text.fontSize);
    dict["font_weight"] = py::int_(text.fontWeight);
    dict["font_style"] = styleWord(text.fontStyle);
    dict["h_align"] = hAlignWord(text.hAlign);
    dict["v_align"] = vAlignWord(text.vAlign);
    dict["clip_to_box"] = py::bool_(text.clipToBox);
    return dict;
}

py::dict markersCommandToDict(const MarkersCommand& markers, CancelCheck& cancel) {
    py::dict dict;
    dict["type"] = "markers";
    dict["shape"] = shapeWord(markers.shape);
    dict["positions"] = pointsToList(markers.positions, cancel);
    dict["fills"] = colorsToList(markers.fills, cancel);
    dict["stroke"] = colorToTuple(markers.stroke);
    dict["sizes"] = floatsToList(markers.sizes, cancel);
    dict["stroke_width"] = toFloat(markers.strokeWidth);
    return dict;
}

py::dict pushClipRectCommandToDict(const PushClipRectCommand& push) {
    py::dict dict;
    dict["type"] = "push_clip_rect";
    dict["rect"] = rectToTuple(push.rect);
    return dict;
}

py::dict popClipRectCommandToDict(const PopClipRectCommand&) {
    py::dict dict;
    dict["type"] = "pop_clip_rect";
    return dict;
}

struct CommandToDict {
    CancelCheck& cancel;

    py::dict operator()(const BoxCommand& c) const { return boxCommandToDict(c); }
    py::dict operator()(const PolylineCommand& c) const { return polylineCommandToDict(c, cancel); }
    py::dict operator()(const TextCommand& c) const { return textCommandToDict(c); }
    py::dict operator()(const MarkersCommand& c) const { return markersCommandToDict(c, cancel); }
    py::dict operator()(const PushClipRectCommand& c) const { return pushClipRectCommandToDict(c); }
    py::dict operator()(const PopClipRectCommand& c) const { return popClipRectCommandToDict(c); }
};

}  // namespace

py::dict drawListToDict(const DrawList& list, CancelCheck& cancel) {
    py::list commands(list.commands.size());
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        cancel.count(1024);  // a dictionary of some ten keys
        py::dict command = std::visit(CommandToDict{cancel}, list.commands[i]);
        PyList_SET_ITEM(commands.ptr(), static_cast<Py_ssize_t>(i), command.release().ptr());
    }
    py::dict figure;
    figure["width"] = py::int_(list.width);
    figure["height"] = py::int_(list.height);
    figure["background"] = colorToTuple(list.background);
    figure["commands"] = std::move(commands);
    return figure;
}
