"""write_png against matplotlib's Agg backend drawing the same figure, in one run.

Run: .venv/bin/python -m pip install -r bench/requirements.txt
     .venv/bin/python bench/bench_write_png.py
Both draw a 1920x1080 figure with axes, ticks, tick labels and axis titles into a
PNG file: a 1e6-point scatter of 6-pixel discs in one colour (bar: write_png at
least 10x faster) and a 50-bin histogram of 1e7 values (bar: at least 5x faster).
Then the peak memory of a 1e7-point scatter write_png, in a fresh process,
against the size of its two input arrays (bar: at most 2x). Prints the best of
five turns each and the ratios; nothing is asserted.
"""

import json
import pathlib
import subprocess
import sys
import tempfile
import time

import numpy as np

import _kestrin

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
WIDTH, HEIGHT = 1920, 1080
COLOR = "#1f77b4"
MARKER_PX = 6


def template(layer, schema):
    return {
        "version": "2.0",
        "figure": {"width": WIDTH, "height": HEIGHT, "background": "#ffffff"},
        "datasets": [{"name": "d", "schema": schema}],
        "panels": [{
            "xAxis": {"title": {"text": "x"}},
            "yAxis": {"title": {"text": "y"}},
            "layers": [dict(layer, dataset="d")],
        }],
    }


SCATTER = template(
    {"type": "scatter", "mapping": {"x": {"field": "x"}, "y": {"field": "y"}},
     "style": {"markerShape": "circle", "markerSize": float(MARKER_PX), "fillColor": COLOR, "strokeWidth": 0.0}},
    {"x": "number", "y": "number"},
)
HISTOGRAM = template(
    {"type": "histogram", "mapping": {"data": {"field": "v"}},
     "style": {"fillColor": COLOR, "strokeWidth": 0.0}, "config": {"binCount": 50}},
    {"v": "number"},
)


def best_of_each(runs, repeat):
    """The best time of each run, the runs taking turns so that a burst of load
    elsewhere on the machine falls on both sides alike."""
    times = [float("inf")] * len(runs)
    for _ in range(repeat):
        for i, run in enumerate(runs):
            start = time.perf_counter()
            run()
            times[i] = min(times[i], time.perf_counter() - start)
    return times


def kestrin_plot(folder, spec, columns):
    path = pathlib.Path(folder) / "figure.json"
    path.write_text(json.dumps(spec))
    plot = _kestrin.plot(str(path)).set_default_font(FONT)
    for field, values in columns.items():
        plot.with_data(field, values)
    return plot


def matplotlib_figure(draw, out):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    figure = plt.figure(figsize=(WIDTH / 100, HEIGHT / 100), dpi=100)
    axes = figure.add_subplot()
    draw(axes)
    axes.set_xlabel("x")
    axes.set_ylabel("y")
    figure.savefig(out, dpi=100)
    plt.close(figure)


def compare(name, folder, spec, columns, draw, bar, repeat):
    plot = kestrin_plot(folder, spec, columns)
    out = pathlib.Path(folder) / "kestrin.png"
    ours, theirs = best_of_each([lambda: plot.write_png(str(out)),
                                 lambda: matplotlib_figure(draw, pathlib.Path(folder) / "matplotlib.png")], repeat)
    print(f"{name}: write_png {ours * 1e3:9.1f} ms   matplotlib Agg {theirs * 1e3:9.1f} ms   "
          f"speed-up {theirs / ours:6.1f}x (bar {bar}x)")


MEMORY_CHILD = """
import json, resource, sys
import numpy as np
import _kestrin
spec_path, out = sys.argv[1], sys.argv[2]
rng = np.random.default_rng(3)
x = rng.normal(size=10_000_000)
y = rng.normal(size=10_000_000)
plot = _kestrin.plot(spec_path).set_default_font(%r).with_data("d.x", x).with_data("d.y", y)
pages = int(open("/proc/self/statm").read().split()[1])
before = pages * resource.getpagesize()
plot.write_png(out)
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
print(json.dumps({"inputs": x.nbytes + y.nbytes, "extra": peak - before}))
""" % FONT


def memory(folder):
    spec = pathlib.Path(folder) / "memory.json"
    spec.write_text(json.dumps(SCATTER))
    result = subprocess.run([sys.executable, "-c", MEMORY_CHILD, str(spec), str(pathlib.Path(folder) / "m.png")],
                            check=True, capture_output=True, text=True)
    numbers = json.loads(result.stdout)
    ratio = numbers["extra"] / numbers["inputs"]
    print(f"1e7-point scatter write_png: peak {numbers['extra'] / 2**20:.0f} MiB above the "
          f"{numbers['inputs'] / 2**20:.0f} MiB of input arrays: {ratio:.2f}x (bar at most 2x)")


def main():
    rng = np.random.default_rng(1)
    size = (MARKER_PX * 72 / 100) ** 2  # a 6-pixel disc at 100 dpi, in points squared
    with tempfile.TemporaryDirectory() as folder:
        x, y = rng.normal(size=1_000_000), rng.normal(size=1_000_000)
        compare("1e6-point scatter", folder, SCATTER, {"d.x": x, "d.y": y},
                lambda axes: axes.scatter(x, y, s=size, c=COLOR, marker="o", linewidths=0), 10, 5)
        values = rng.normal(size=10_000_000)
        compare("1e7-value histogram", folder, HISTOGRAM, {"d.v": values},
                lambda axes: axes.hist(values, bins=50, color=COLOR), 5, 5)
        memory(folder)


if __name__ == "__main__":
    main()
