import json
import re

import pytest

import _kestrin


def test_empty_and_null_templates_complete_the_same_way():
    assert _kestrin.get_complete_json("{}") == _kestrin.get_complete_json("null")
    complete = json.loads(_kestrin.get_complete_json("{}", False))
    assert list(complete) == ["version", "fonts", "figure", "datasets", "layout", "panels"]
    assert len(complete["figure"]["legends"]) == 1
    assert len(complete["panels"][0]["layers"]) == 1


def test_compact_and_pretty_forms():
    compact = _kestrin.get_complete_json('{"layout": {"rows": 2}, "extra": [1.0, 1]}', pretty=False)
    assert '"layout":{"rows":2,"cols":1,"gap":16}' in compact
    assert compact.endswith('"extra":[1.0,1]}')
    assert not re.search(r"\s", compact.replace("Untitled Plot", ""))
    pretty = _kestrin.get_complete_json('{"layout": {"rows": 2}}')
    assert pretty.startswith('{\n    "version": "2.0",\n    "fonts": [],\n')
    assert '\n    "layout": {\n        "rows": 2,\n        "cols": 1,\n        "gap": 16\n    },\n' in pretty
    assert not pretty.endswith("\n")


@pytest.mark.parametrize("pretty, is_pretty", [(True, True), (False, False), (None, False), (0, False), (1, True)])
def test_pretty_flag_conversion(pretty, is_pretty):
    text = _kestrin.getCompleteJson(template_json="{}", pretty=pretty)
    assert ("\n" in text) == is_pretty


def test_pretty_refuses_a_str():
    with pytest.raises(TypeError):
        _kestrin.get_complete_json("{}", "yes")


def test_template_json_takes_bytes():
    assert _kestrin.get_complete_json(b"{}") == _kestrin.get_complete_json("{}")


@pytest.mark.parametrize(
    "text, message",
    [
        ("", "getCompleteJson: failed to parse template JSON at offset 0: The document is empty."),
        ('{"a":2e308,"b":1}', "getCompleteJson: failed to parse template JSON at offset 5: Number too big to be stored in double."),
        ("[" * 513, "getCompleteJson: failed to parse template JSON at offset 512: Nesting too deep."),
        ("[]", "normalizeTemplate: template root must be a JSON object"),
        ('{"figure": 3}', "normalizeTemplate: 'figure' must be an object"),
        ('{"figure": {"legends": {}}}', "normalizeTemplate: 'figure.legends' must be an array"),
        ('{"panels": [1]}', "normalizeTemplate: 'panels[0]' must be an object"),
        ('{"panels": [{"layers": [{"type": "Scatter"}]}]}',
         "normalizeTemplate: unsupported layer type 'Scatter' at 'panels[0].layers[0].type'"),
        ('{"panels": [{"layers": [{"type": null}]}]}',
         "normalizeTemplate: 'panels[0].layers[0].type' must be a non-empty string"),
        ('{"panels": [' + ",".join(["{}"] * 5000) + "]}",
         "normalizeTemplate: 'panels' takes the template past 4096 panels, layers, legends and legend elements"),
    ],
)
def test_failures_are_runtime_errors_with_their_messages(text, message):
    with pytest.raises(RuntimeError, match="^" + re.escape(message) + "$"):
        _kestrin.get_complete_json(text)


def test_a_result_that_is_not_utf8_raises_the_decoding_error():
    with pytest.raises(UnicodeDecodeError):
        _kestrin.get_complete_json(b'{"x": "\xff"}')
