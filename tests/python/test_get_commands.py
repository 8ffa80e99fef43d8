import json
import re

import numpy as np
import pytest

import _kestrin

NO_FONT = "get_commands() requires a default font in Python; call set_default_font(path_to_ttf) first"


def f32(value):
    """The single-precision value nearest to value, as the Python float it widens to."""
    return float(np.float32(value))


def bare_panel(**extra):
    hidden = {"visible": False}
    panel = {"xAxis": hidden, "yAxis": hidden, "xSecondary": hidden, "ySecondary": hidden, "layers": []}
    panel.update(extra)
    return panel


def figure(**figure_keys):
    base = {"width": 200, "height": 100, "background": "#11223380", "padding": {"left": 0.1, "right": 0,
            "top": 0, "bottom": 0}, "title": {"visible": False}}
    base.update(figure_keys)
    return base


@pytest.fixture
def load(write_template, font):
    def load(template, font=font):
        plot = _kestrin.plot(str(write_template(json.dumps(template))))
        return plot if font is None else plot.set_default_font(font)

    return load


def test_a_bare_panel_gives_its_clips_and_box_with_exact_values(load):
    commands = load({"figure": figure(), "panels": [bare_panel(padding={"left": 0, "right": 0, "top": 0,
                                                                       "bottom": 0})]}).get_commands()
    assert list(commands) == ["width", "height", "background", "commands"]
    assert (commands["width"], commands["height"]) == (200, 100)
    assert commands["background"] == (17, 34, 51, 128)
    cell = (0.10000000149011612, 0.0, f32(200 - f32(0.1)), 100.0)
    assert commands["commands"] == [
        {"type": "push_clip_rect", "rect": cell},
        {"type": "box", "rect": cell, "fill": (248, 248, 248, 255), "stroke": (204, 204, 204, 255),
         "stroke_width": 1.0},
        {"type": "push_clip_rect", "rect": cell},
        {"type": "pop_clip_rect"},
        {"type": "pop_clip_rect"},
    ]
    box = commands["commands"][1]
    assert all(type(v) is float for v in box["rect"]) and type(box["stroke_width"]) is float
    assert all(type(v) is int for v in box["fill"] + box["stroke"] + commands["background"])
    assert [list(c) for c in commands["commands"][:2]] == [["type", "rect"],
                                                           ["type", "rect", "fill", "stroke", "stroke_width"]]


def test_no_panels_gives_an_empty_command_list(load):
    commands = load({"figure": figure(), "layout": {"rows": 1, "cols": 1}, "panels": [bare_panel(visible=False)]})
    assert commands.get_commands() == {"width": 200, "height": 100, "background": (17, 34, 51, 128),
                                       "commands": []}


def scatter_template():
    return {
        "figure": figure(width=400, height=300),
        "datasets": [{"name": "d", "schema": {"x": "number", "y": "number", "c": "string"}}],
        "panels": [{
            "title": {"visible": True, "text": "Panel", "hAlign": "center", "vAlign": "bottom",
                      "fontStyle": "italic"},
            "layers": [{
                "type": "scatter", "dataset": "d", "opacity": 0.5,
                "mapping": {"x": {"field": "x"}, "y": {"field": "y"},
                            "color": {"field": "c", "colorMapping-scatter": {
                                "type": "bins", "categories": ["a", "b"], "values": ["#ff0000", "#00ff00"]}}},
                "style": {"markerShape": "triangle", "markerSize": 5.5},
            }],
        }],
    }


@pytest.fixture
def scatter(load):
    return (load(scatter_template())
            .with_data("d.x", np.array([0.0, 1.0, 2.0]))
            .with_data("d.y", [3.0, 4.0, 5.0])
            .with_data("d.c", ["a", "b", "a"]))


def of_type(commands, kind):
    return [c for c in commands["commands"] if c["type"] == kind]


def test_every_command_kind_has_its_keys_in_order_and_its_value_types(scatter):
    commands = scatter.get_commands()
    kinds = {c["type"] for c in commands["commands"]}
    assert kinds == {"push_clip_rect", "pop_clip_rect", "box", "polyline", "text", "markers"}

    for markers in of_type(commands, "markers"):
        assert list(markers) == ["type", "shape", "positions", "fills", "stroke", "sizes", "stroke_width"]
        assert markers["shape"] == "triangle"
        assert markers["sizes"] == [5.5] and type(markers["stroke_width"]) is float
        assert all(type(p) is tuple and len(p) == 2 and all(type(v) is float for v in p)
                   for p in markers["positions"])
        # Faded by the layer's opacity: lroundf(255 x 0.5) = 128.
        assert all(type(c) is tuple and len(c) == 4 and all(type(v) is int for v in c) and c[3] == 128
                   for c in markers["fills"] + [markers["stroke"]])
    fills = sorted(tuple(f) for m in of_type(commands, "markers") for f in m["fills"])
    assert fills[0][:3] == (0, 255, 0) and fills[-1][:3] == (255, 0, 0)
    assert sum(len(m["positions"]) for m in of_type(commands, "markers")) == 3

    for line in of_type(commands, "polyline"):
        assert list(line) == ["type", "points", "color", "width", "cap", "join"]
        assert (line["cap"], line["join"]) == ("butt", "bevel")
        assert len(line["points"]) == 2 and type(line["width"]) is float

    texts = of_type(commands, "text")
    for text in texts:
        assert list(text) == ["type", "box", "text", "color", "font_family", "font_size", "font_weight",
                              "font_style", "h_align", "v_align", "clip_to_box"]
        assert type(text["font_weight"]) is int and type(text["clip_to_box"]) is bool
        assert all(type(v) is float for v in text["box"])
    title = next(t for t in texts if t["text"] == "Panel")
    assert (title["font_style"], title["h_align"], title["v_align"]) == ("italic", "center", "bottom")
    assert (title["font_family"], title["font_size"], title["font_weight"]) == ("Default", 16.0, 400)


def test_the_panel_title_comes_between_the_two_pops(scatter):
    kinds = [c["type"] for c in scatter.get_commands()["commands"]]
    assert kinds[-3:] == ["pop_clip_rect", "text", "pop_clip_rect"]
    assert kinds.count("push_clip_rect") == 2


def test_positions_are_the_single_precision_values_widened(scatter):
    commands = scatter.get_commands()
    for markers in of_type(commands, "markers"):
        for x, y in markers["positions"]:
            assert f32(x) == x and f32(y) == y


def test_get_commands_refuses_without_a_default_font(load):
    plot = load({"figure": figure()}, font=None)
    with pytest.raises(ValueError, match=re.escape(NO_FONT)):
        plot.get_commands()


def test_get_commands_has_its_alias(load):
    plot = load({"figure": figure()})
    assert plot.getCommands() == plot.get_commands()


def test_a_failed_set_default_font_leaves_no_font(load, tmp_path):
    plot = load({"figure": figure()})
    missing = tmp_path / "missing.ttf"
    with pytest.raises(RuntimeError, match=re.escape(
            f"StbTextEngine::registerFont: unable to open font file '{missing}'")):
        plot.set_default_font(str(missing))
    with pytest.raises(ValueError, match=re.escape(NO_FONT)):
        plot.get_commands()


def test_an_empty_font_path_gives_an_engine_without_fonts(load, font):
    template = {"figure": figure(title={"visible": True, "text": "T"}), "panels": [bare_panel()]}
    plot = load(template, font="")
    with pytest.raises(RuntimeError, match=re.escape(
            "StbTextEngine: no registered font for family 'Default', weight 700, style 'normal', "
            "and no registered 'Default' fallback")):
        plot.get_commands()
    # The template's own fonts serve it.
    plot.set_json_raw("fonts", json.dumps([{"family": "Default", "weight": 700, "style": "normal", "path": font}]))
    assert of_type(plot.get_commands(), "text")[-1]["text"] == "T"


def test_messages_with_bytes_that_are_not_utf8_keep_their_type(load):
    plot = load({"figure": figure(), "panels": [bare_panel()]})
    plot.set_json_raw("figure.background", b'"#12\xff"')
    with pytest.raises(RuntimeError) as error:
        plot.get_commands()
    assert "'#12\\xff'" in str(error.value) and str(error.value).startswith("resolvePlotIR: ")

    plot.set("figure.background", "#ffffff")
    plot.set_json_raw("figure.title", b'{"visible": true, "fontStyle": "\xfe"}')
    with pytest.raises(ValueError, match=re.escape("parseFontStyle: unsupported font style '\\xfe'")):
        plot.get_commands()


def test_a_text_that_is_not_utf8_fails_to_decode(load):
    plot = load({"figure": figure(), "panels": [bare_panel()]})
    plot.set_json_raw("figure.title", b'{"visible": true, "text": "caf\xe9"}')
    with pytest.raises(UnicodeDecodeError):
        plot.get_commands()


def test_a_plot_returned_from_the_function_that_built_it_renders_with_its_font(write_template, font):
    def build():
        template = {"figure": figure(title={"visible": True, "text": "Moved"}), "panels": [bare_panel()]}
        return _kestrin.plot(str(write_template(json.dumps(template)))).set_default_font(font)

    plot = build()
    title = of_type(plot.get_commands(), "text")[-1]
    assert title["text"] == "Moved" and title["font_weight"] == 700
