import enum
import re

import numpy as np
import pytest


class Level(enum.IntEnum):
    HIGH = 3


STD_STRING = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >"


@pytest.mark.parametrize(
    "value",
    [True, False, 0, -2147483648, 2147483647, Level.HIGH, 1.5, np.float64(2.5), float("nan"), "text", "", "\0"],
    ids=repr,
)
def test_set_accepts_bool_int_float_and_str(empty_plot, value):
    assert empty_plot.set("figure.title.text", value) is empty_plot


@pytest.mark.parametrize(
    "value, error, message",
    [
        (None, TypeError, 'set() does not accept None; use set_json_raw(property, "null")'),
        (b"bytes", TypeError, "set() value must be bool, int, float, or str"),
        ([1], TypeError, "set() value must be bool, int, float, or str"),
        ({"a": 1}, TypeError, "set() value must be bool, int, float, or str"),
        (np.int64(3), TypeError, "set() value must be bool, int, float, or str"),
        (np.bool_(True), TypeError, "set() value must be bool, int, float, or str"),
        # The module is built to name the C++ type a conversion failed to reach.
        (2147483648, RuntimeError, "Unable to cast Python instance of type <class 'int'> to C++ type 'int'"),
        (-2147483649, RuntimeError, "Unable to cast Python instance of type <class 'int'> to C++ type 'int'"),
        ("\ud800", RuntimeError, f"Unable to cast Python instance of type <class 'str'> to C++ type '{STD_STRING}'"),
    ],
    ids=repr,
)
def test_set_refuses_other_values(empty_plot, value, error, message):
    with pytest.raises(error, match="^" + re.escape(message) + "$"):
        empty_plot.set("figure.width", value)


def test_set_checks_the_value_before_the_property(empty_plot):
    with pytest.raises(TypeError, match=re.escape("set() does not accept None")):
        empty_plot.set("", None)
    with pytest.raises(ValueError, match=re.escape("set: property cannot be empty")):
        empty_plot.set("", 1)


@pytest.mark.parametrize(
    "path, message",
    [
        ("a..b", "set: invalid property path 'a..b'"),
        ("a.", "set: invalid property path 'a.'"),
        (".a", "set: invalid property path '.a'"),
        ("a[1", "set: invalid token 'a[1'"),
        ("[1]", "set: invalid token '[1]'"),
        ("a[]", "set: missing array index in token 'a[]'"),
        ("a[-1]", "set: array index must be numeric in token 'a[-1]'"),
        # Written as \x00, a NUL no longer cuts the message short.
        ("a\0b[", "set: invalid token 'a\\x00b['"),
    ],
)
@pytest.mark.parametrize("method", ["set", "set_json_raw"])
def test_malformed_paths_are_refused_by_both_methods(empty_plot, method, path, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        getattr(empty_plot, method)(path, 1) if method == "set" else empty_plot.set_json_raw(path, "1")


@pytest.mark.parametrize(
    "json", ["null", "[1, {\"a\": []}]", "{\"x\": 1.0}", "\"s\"", "true", "\ufeff 3 "], ids=repr
)
def test_set_json_raw_accepts_any_single_value(empty_plot, json):
    assert empty_plot.set_json_raw("panels[0].layers", json) is empty_plot


@pytest.mark.parametrize(
    "json, message",
    [
        ("", "at offset 0: The document is empty."),
        ("   ", "at offset 3: The document is empty."),
        ("1 2", "at offset 2: The document root must not be followed by other values."),
        ("[1,]", "at offset 3: Invalid value."),
        ("[2e308]", "at offset 1: Number too big to be stored in double."),
        ("{\"a\":" * 513, f"at offset {512 * 5}: Nesting too deep."),
    ],
)
def test_set_json_raw_parse_errors(empty_plot, json, message):
    with pytest.raises(RuntimeError, match=re.escape("setJsonRaw: failed to parse JSON value " + message)):
        empty_plot.setJsonRaw("figure", json)


def test_set_json_raw_checks_the_property_first(empty_plot):
    with pytest.raises(ValueError, match=re.escape("setJsonRaw: property cannot be empty")):
        empty_plot.set_json_raw("", "not json")


def test_str_parameters_take_bytes_but_not_none(empty_plot):
    assert empty_plot.set(b"figure.width", 3) is empty_plot
    with pytest.raises(TypeError):
        empty_plot.set(None, 3)
    with pytest.raises(TypeError):
        empty_plot.set_json_raw("figure", None)
