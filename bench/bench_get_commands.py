"""get_commands against NumPy and plain Python doing the same work, in one run.

Run: .venv/bin/python bench/bench_get_commands.py
- a 1e6-point scatter through get_commands against list(zip(x.tolist(), y.tolist())),
  the list of (x, y) float tuples built in Python (bar: at most 2x);
- a 1e7-value histogram of 64 bins with mean and median lines through get_commands
  against np.histogram + np.mean + np.median of the same array (bar: at most 1x).
Prints the best of several runs and the ratios; nothing is asserted.
"""

import json
import pathlib
import tempfile
import timeit

import numpy as np

import _kestrin

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def layer_template(layer, schema):
    return {
        "version": "2.0",
        "figure": {"width": 1920, "height": 1080},
        "datasets": [{"name": "d", "schema": schema}],
        "panels": [{"layers": [dict(layer, dataset="d")]}],
    }


SCATTER = layer_template(
    {"type": "scatter", "mapping": {"x": {"field": "x"}, "y": {"field": "y"}}, "style": {"markerSize": 3.0}},
    {"x": "number", "y": "number"},
)

HISTOGRAM = layer_template(
    {
        "type": "histogram",
        "mapping": {"data": {"field": "v"}},
        "stats": {"showMeanLine": True, "showMedianLine": True},
        "config": {"binCount": 64},
    },
    {"v": "number"},
)


def best(function, repeat=5):
    return min(timeit.repeat(function, number=1, repeat=repeat))


def load(folder, name, template, columns):
    path = pathlib.Path(folder) / f"{name}.json"
    path.write_text(json.dumps(template))
    figure = _kestrin.plot(str(path)).set_default_font(FONT)
    for field, column in columns.items():
        figure.with_data(field, column)
    return figure


def ratio_line(label, ours, peer, bar):
    ratio = ours / peer
    verdict = "meets" if ratio <= bar else "MISSES"
    print(f"{label}: get_commands {ours * 1e3:.1f} ms, peer {peer * 1e3:.1f} ms, "
          f"ratio {ratio:.2f} ({verdict} the bar of {bar:g}x)")


def main():
    rng = np.random.default_rng(3)
    x, y = rng.normal(size=1_000_000), rng.normal(size=1_000_000)
    values = rng.normal(size=10_000_000)
    with tempfile.TemporaryDirectory() as folder:
        scatter = load(folder, "scatter", SCATTER, {"d.x": x, "d.y": y})
        histogram = load(folder, "histogram", HISTOGRAM, {"d.v": values})
        ratio_line(
            "scatter 1e6",
            best(scatter.get_commands),
            best(lambda: list(zip(x.tolist(), y.tolist()))),
            2,
        )
        ratio_line(
            "histogram 1e7, 64 bins, mean and median",
            best(histogram.get_commands),
            best(lambda: (np.histogram(values, bins=64), np.mean(values), np.median(values))),
            1,
        )


if __name__ == "__main__":
    main()
