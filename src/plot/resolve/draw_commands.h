#pragma once
// The draw list: the hand-over point between resolution and both outputs
// (Python dictionaries and the CPU renderer), which read nothing else.

#include "base/enum_words.h"
#include "base/text_enums.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Straight alpha; as one word r | g << 8 | b << 16 | a << 24.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Color&) const = default;
};

// Figure pixels, y growing downwards.
struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(const RectF&) const = default;
};

struct PointF {
    float x = 0;
    float y = 0;

    bool operator==(const PointF&) const = default;
};

enum class MarkerShape : std::uint8_t { Circle = 0, Square = 1, Diamond = 2, Triangle = 3 };
enum class LineCap : std::uint8_t { Butt = 0, Square = 1, Round = 2 };
enum class LineJoin : std::uint8_t { Miter = 0, Bevel = 1, Round = 2 };
enum class HAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };
enum class VAlign : std::uint8_t { Top = 0, Middle = 1, Bottom = 2 };

// The words templates write for these and the dictionary form prints.
template <>
struct EnumWords<MarkerShape> {
    static constexpr EnumWord<MarkerShape> table[] = {{"circle", MarkerShape::Circle},
                                                      {"square", MarkerShape::Square},
                                                      {"diamond", MarkerShape::Diamond},
                                                      {"triangle", MarkerShape::Triangle}};
};

template <>
struct EnumWords<LineCap> {
    static constexpr EnumWord<LineCap> table[] = {
        {"butt", LineCap::Butt}, {"square", LineCap::Square}, {"round", LineCap::Round}};
};

template <>
struct EnumWords<LineJoin> {
    static constexpr EnumWord<LineJoin> table[] = {
        {"miter", LineJoin::Miter}, {"bevel", LineJoin::Bevel}, {"round", LineJoin::Round}};
};

template <>
struct EnumWords<HAlign> {
    static constexpr EnumWord<HAlign> table[] = {
        {"left", HAlign::Left}, {"center", HAlign::Center}, {"middle", HAlign::Center}, {"right", HAlign::Right}};
};

template <>
struct EnumWords<VAlign> {
    static constexpr EnumWord<VAlign> table[] = {
        {"top", VAlign::Top}, {"middle", VAlign::Middle}, {"center", VAlign::Middle}, {"bottom", VAlign::Bottom}};
};

struct BoxCommand {
    RectF rect;
    Color fill{255, 255, 255, 255};
    Color stroke{0, 0, 0, 255};
    float strokeWidth = 1;

    bool operator==(const BoxCommand&) const = default;
};

// Cap and join reach the dictionary form; the CPU renderer does not use them.
struct PolylineCommand {
    std::vector<PointF> points;
    Color color{0, 0, 0, 255};
    float width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;

    bool operator==(const PolylineCommand&) const = default;
};

struct TextCommand {
    RectF box;
    std::string text;  // UTF-8
    Color color{0, 0, 0, 255};
    std::string fontFamily = "Default";
    float fontSize = 12;
    std::uint16_t fontWeight = 400;
    FontStyle fontStyle = FontStyle::Normal;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    TextOrientation orientation = TextOrientation::Horizontal;
    TextWrapMode wrapMode = TextWrapMode::None;
    bool clipToBox = true;

    bool operator==(const TextCommand&) const = default;
};

// fills and sizes hold one entry for every position, or one per position.
struct MarkersCommand {
    MarkerShape shape = MarkerShape::Circle;
    std::vector<PointF> positions;
    std::vector<Color> fills{Color{0, 0, 255, 255}};
    Color stroke{0, 0, 0, 255};
    std::vector<float> sizes{6.0f};
    float strokeWidth = 1;

    bool operator==(const MarkersCommand&) const = default;
};

struct PushClipRectCommand {
    RectF rect;

    bool operator==(const PushClipRectCommand&) const = default;
};

struct PopClipRectCommand {
    bool operator==(const PopClipRectCommand&) const = default;
};

// The index of each alternative is what the outputs dispatch on.
using DrawCommand = std::variant<BoxCommand, PolylineCommand, TextCommand, MarkersCommand,
                                 PushClipRectCommand, PopClipRectCommand>;

struct DrawList {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Color background{0, 0, 0, 255};
    std::vector<DrawCommand> commands;  // in painting order
};
