import re
import sys

import numpy as np
import pytest


class Item:
    pass


@pytest.mark.parametrize(
    "data",
    [
        np.arange(3, dtype=np.float64),
        np.arange(3, dtype=np.int8),
        np.array([True, False]),
        np.array([1, 2], dtype=np.uint64),
        np.array([1.5], dtype=np.float16),
        np.arange(6, dtype=np.float64)[::2],
        np.array([], dtype=np.float32),
        np.ma.array([1.0, 2.0]),
        np.ma.array([1.0, 2.0], mask=[False, False]),
        [1, 2.5, 3],
        (1.0,),
        range(4),
        b"\x01\x02",
        [np.float64(1.5)],
        ["a", "b"],
        [],
        (),
    ],
    ids=repr,
)
def test_accepted_data(empty_plot, data):
    assert empty_plot.with_data("d.x", data) is empty_plot


@pytest.mark.parametrize(
    "data, error, message",
    [
        ("abc", TypeError, "with_data() expects a 1D sequence or NumPy array"),
        (None, TypeError, "with_data() expects a 1D sequence or NumPy array"),
        ({"a": 1}, TypeError, "with_data() expects a 1D sequence or NumPy array"),
        (3.0, TypeError, "with_data() expects a 1D sequence or NumPy array"),
        (np.array(["a", "b"]), TypeError, "with_data() NumPy arrays must contain numeric data"),
        (np.array([object()]), TypeError, "with_data() NumPy arrays must contain numeric data"),
        (np.zeros((2, 2)), ValueError, "with_data() NumPy arrays must be 1D"),
        (np.float64(1.0), TypeError, "with_data() expects a 1D sequence or NumPy array"),
        (np.array(1.0), ValueError, "with_data() NumPy arrays must be 1D"),
        (np.ma.array([1.0, 2.0], mask=[False, True]), TypeError,
         "with_data() masked arrays with masked values are not supported"),
        (np.ma.masked_invalid([1.0, np.nan]), TypeError, "with_data() masked arrays with masked values are not supported"),
        (np.ma.array(np.zeros((2, 2)), mask=True), TypeError,
         "with_data() masked arrays with masked values are not supported"),
        ([True, False], TypeError, "with_data() boolean sequences are not supported yet"),
        ([Item()], TypeError, "with_data() sequence items must be numbers or strings"),
        ([np.int64(1)], TypeError, "with_data() sequence items must be numbers or strings"),
        ([None], TypeError, "with_data() sequence items must be numbers or strings"),
        ([1, True], TypeError, "numeric data sequences cannot contain non-numeric values"),
        ([1, "a"], TypeError, "numeric data sequences cannot contain non-numeric values"),
        (["a", 1], TypeError, "string data sequences cannot contain non-string values"),
        ([1, 10**400], RuntimeError, "Unable to cast"),
        (["ok", "\ud800"], RuntimeError, "Unable to cast"),
    ],
    ids=repr,
)
def test_refused_data(empty_plot, data, error, message):
    with pytest.raises(error, match=re.escape(message)):
        empty_plot.with_data("d.x", data)


@pytest.mark.parametrize(
    "name, message",
    [
        ("", "withData: datasetField cannot be empty"),
        ("sales", "withData: expected format 'dataset.field'"),
        (".x", "withData: expected format 'dataset.field'"),
        ("sales.", "withData: expected format 'dataset.field'"),
    ],
)
def test_bad_names(empty_plot, name, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        empty_plot.with_data(name, [1.0])
    with pytest.raises(ValueError, match=re.escape(message)):
        empty_plot.with_data(name, np.ones(2))


def test_data_is_checked_before_the_name(empty_plot):
    with pytest.raises(TypeError, match=re.escape("with_data() expects a 1D sequence or NumPy array")):
        empty_plot.with_data("", None)


def test_a_float64_array_is_kept_not_copied(empty_plot):
    values = np.arange(4, dtype=np.float64)
    before = sys.getrefcount(values)
    empty_plot.with_data("d.x", values)
    assert sys.getrefcount(values) == before + 1


@pytest.mark.parametrize(
    "make",
    [
        lambda: np.arange(4, dtype=np.int32),
        lambda: np.arange(8, dtype=np.float64)[::2],
        lambda: np.frombuffer(bytearray(8 * 4 + 1), dtype=np.float64, offset=1),
    ],
    ids=["int32", "strided", "misaligned"],
)
def test_other_arrays_are_converted_into_a_copy(empty_plot, make):
    values = make()
    before = sys.getrefcount(values)
    empty_plot.with_data("d.x", values)
    assert sys.getrefcount(values) == before


def test_rebinding_a_key_releases_the_previous_array(empty_plot):
    first = np.arange(4, dtype=np.float64)
    second = np.arange(4, dtype=np.float64)
    base = sys.getrefcount(first)
    for _ in range(100):
        empty_plot.with_data("d.x", first)
        empty_plot.with_data("d.x", second)
    assert sys.getrefcount(first) == base
    assert sys.getrefcount(second) == base + 1
    empty_plot.with_data("d.x", [1.0, 2.0])
    assert sys.getrefcount(second) == base


def test_a_failed_call_keeps_nothing(empty_plot):
    values = np.arange(4, dtype=np.float64)
    base = sys.getrefcount(values)
    for _ in range(10):
        with pytest.raises(ValueError):
            empty_plot.with_data("no_dot", values)
    assert sys.getrefcount(values) == base


def test_sequence_items_may_rebind_the_same_plot(empty_plot):
    class Sneaky(list):
        def __getitem__(self, index):
            empty_plot.with_data("d.x", [float(index)] * 1000)
            return super().__getitem__(index)

    data = Sneaky([1.0, 2.0, 3.0])
    assert empty_plot.with_data("d.x", data) is empty_plot


def test_errors_raised_by_the_sequence_pass_through(empty_plot):
    class Broken(list):
        def __getitem__(self, index):
            if index == 1:
                raise KeyError("broken item")
            return super().__getitem__(index)

    with pytest.raises(KeyError, match="broken item"):
        empty_plot.with_data("d.x", Broken([1.0, 2.0]))


class LyingLength:
    """Claims a length far beyond the items it really has."""

    def __init__(self, items, length):
        self.items = items
        self.length = length

    def __len__(self):
        return self.length

    def __getitem__(self, index):
        if index >= len(self.items):
            raise IndexError(f"no item {index}")
        return self.items[index]


@pytest.mark.parametrize("length", [sys.maxsize, 2**20])
@pytest.mark.parametrize("items", [[1.0, 2.0, 3.0], ["a", "b", "c"]], ids=["numbers", "strings"])
def test_a_lying_length_fails_where_the_items_end(empty_plot, items, length):
    with pytest.raises(IndexError, match=re.escape("no item 3")):
        empty_plot.with_data("d.x", LyingLength(items, length))


def test_rebinding_releases_the_old_column_only_after_the_maps_are_complete(empty_plot):
    # Dropping the old array drops its base, whose __del__ re-binds this Plot.
    second = np.arange(4, dtype=np.float64)
    base = sys.getrefcount(second)

    class Owner(bytearray):
        def __del__(self):
            for i in range(64):
                empty_plot.with_data(f"d.k{i}", [float(i)])
            empty_plot.with_data("d.x", second)

    first = np.frombuffer(Owner(32), dtype=np.float64)
    empty_plot.with_data("d.x", first)
    del first
    empty_plot.with_data("d.x", [1.0, 2.0])
    # The re-binding made inside __del__ came last and is held exactly once.
    assert sys.getrefcount(second) == base + 1
    empty_plot.with_data("d.x", [3.0])
    assert sys.getrefcount(second) == base


def test_a_masked_array_without_masked_values_draws_its_data(write_template, font):
    import _kestrin

    template = write_template(
        '{"datasets": [{"name": "d", "schema": {"x": "number", "y": "number"}}],'
        ' "panels": [{"layers": [{"type": "scatter", "dataset": "d",'
        ' "mapping": {"x": {"field": "x"}, "y": {"field": "y"}}}]}]}'
    )
    x, y = np.array([1.0, 2.0, 4.0]), np.array([3.0, -1.0, 0.5])

    def commands(xs):
        return _kestrin.plot(str(template)).set_default_font(font).with_data("d.x", xs).with_data("d.y", y).get_commands()

    assert commands(np.ma.array(x, mask=[False] * 3)) == commands(x)


def colour_bins_plot(write_template, font, categories):
    import json

    import _kestrin

    colours = [f"#{40 * k % 256:02x}{k:02x}{255 - k:02x}" for k in range(len(categories))]
    template = {
        "figure": {"width": 400, "height": 300},
        "datasets": [{"name": "d", "schema": {"x": "number", "y": "number", "c": "string"}}],
        "panels": [{"layers": [{
            "type": "scatter", "dataset": "d",
            "mapping": {"x": {"field": "x"}, "y": {"field": "y"},
                        "color": {"field": "c", "colorMapping-scatter": {
                            "type": "bins", "categories": categories, "values": colours}}}}]}],
    }
    plot = _kestrin.plot(str(write_template(json.dumps(template))))
    return plot.set_default_font(font)


def marker_groups(plot, rows):
    """Each marker group as its fill and its rows; x is the row number, so a
    position's rank among all positions is its row."""
    markers = [c for c in plot.get_commands()["commands"] if c["type"] == "markers"]
    rank = {x: i for i, x in enumerate(sorted(x for m in markers for x, _ in m["positions"]))}
    assert len(rank) == len(rows)
    return [(m["fills"], [rank[x] for x, _ in m["positions"]]) for m in markers]


def expected_groups(plot_categories, rows):
    """Groups in the order of their first row, each row in the group of its first equal category."""
    groups = {}
    for row, text in enumerate(rows):
        groups.setdefault(plot_categories.index(text), []).append(row)
    return list(groups.items())


class Fresh:
    """A sequence whose every item is a new str object, equal to the one listed."""

    def __init__(self, items):
        self.items = items

    def __len__(self):
        return len(self.items)

    def __getitem__(self, index):
        return (self.items[index] + "!")[:-1]


class Text(str):
    pass


CYCLED = [f"k{k}" for k in range(70)]


@pytest.mark.parametrize(
    "categories, rows",
    [
        (["a", "b"], ["b", "a", "b"]),
        (["a", "b"], ("b", "a", "b")),
        (["ab", "a", "abc", ""], Fresh(["a", "abc", "", "ab", "a", ""])),
        (["x", "y"], [Text("y"), Text("x"), "y"]),
        (["\u00e9t\u00e9", "\u20ac", "\u65e5\u672c", "e"], ["\u20ac", "e", "\u65e5\u672c", "\u00e9t\u00e9", "\u20ac"]),
        (CYCLED, [CYCLED[(7 * i) % 70] for i in range(300)]),
        (CYCLED, Fresh([CYCLED[(11 * i) % 70] for i in range(300)])),
        (["a\0b", "a", "b"], ["a", "b", "a\0b", "a"]),
        (["a", "x\0", "b"], ["a"] * 100 + ["b", "x\0"] + ["b", "a"] * 5),
        (["a\0", "a"], Fresh(["a", "a\0", "a"])),
    ],
    ids=["list", "tuple", "fresh objects", "str subclass", "non-ASCII", "70 objects cycled", "70 texts fresh",
         "NUL inside", "NUL after 101 rows", "NUL at the end"],
)
def test_string_rows_bind_to_their_categories(write_template, font, categories, rows):
    plot = colour_bins_plot(write_template, font, categories)
    plot.with_data("d.x", np.arange(len(rows), dtype=np.float64)).with_data("d.y", np.zeros(len(rows)))
    plot.with_data("d.c", rows)
    groups = marker_groups(plot, list(rows))
    assert [members for _, members in groups] == [members for _, members in expected_groups(categories, list(rows))]
    assert len({tuple(fills) for fills, _ in groups}) == len(groups)


def bound_rows_plot(write_template, font, rows):
    plot = colour_bins_plot(write_template, font, ["row 2", "row 0", "row 1"])
    plot.with_data("d.x", np.arange(len(rows), dtype=np.float64)).with_data("d.y", np.zeros(len(rows)))
    return plot.with_data("d.c", rows)


def test_string_rows_outlive_their_sequence(write_template, font):
    # Texts built at run time: the list is their only holder besides the Plot.
    rows = ["".join(["row ", str(k % 3)]) for k in range(30)]
    plot = bound_rows_plot(write_template, font, rows)
    del rows
    groups = marker_groups(plot, range(30))
    assert [members for _, members in groups] == [list(range(k, 30, 3)) for k in range(3)]


def test_string_rows_are_released_on_rebinding(write_template, font):
    texts = ["".join(["row ", str(k)]) for k in range(3)]
    base = [sys.getrefcount(t) for t in texts]
    plot = bound_rows_plot(write_template, font, [texts[k % 3] for k in range(30)])
    assert all(sys.getrefcount(t) > b for t, b in zip(texts, base))
    plot.with_data("d.c", ["row 0"] * 30)
    assert [sys.getrefcount(t) for t in texts] == base
