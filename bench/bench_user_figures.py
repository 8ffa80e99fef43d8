"""The figures users draw (bench/user_figures.py) against matplotlib's Agg backend
drawing the same figures, every run in a fresh interpreter.

Run: .venv/bin/python -m pip install -r bench/requirements.txt
     .venv/bin/python bench/bench_user_figures.py [--quick] [--case NAME ...]

Each timed run is a child process that imports NumPy and the library and makes
its data before the clock starts, then times one whole figure:
- Kestrin: `plot(path)`, `set_default_font`, every `with_data`, one `write_png`,
  until the PNG is closed;
- matplotlib: from figure creation to `savefig` done (pyplot imported before),
  mapping the category strings to colours included, as Kestrin does it too.
The two take turns, so a burst of load elsewhere on the machine falls on both
alike. Cases and bars (matplotlib's time over ours): scatter 1e6 (at least 10x),
histogram 1e7 (at least 12x), scatter 1e3 (at least 12x: the fixed cost of a
figure). Then get_commands of a 1e6-point scatter against building the same
(x, y) tuples in Python, in this process (bench_get_commands.py's figure; bar: at
most 1.1x). Cases: scatter-1e6, histogram-1e7, scatter-1e3, get-commands-1e6.
Prints the best of five runs (two with --quick), the ratios and the time of every
step of the best runs; nothing is asserted.
"""

import argparse
import json
import os
import pathlib
import platform
import subprocess
import sys
import tempfile
import time

import numpy as np

import user_figures

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PT = 72 / 100  # points per pixel at 100 dpi

# name: (figure, points or values, bar on matplotlib's time over ours)
CASES = {
    "scatter-1e6": ("scatter", 1_000_000, 10),
    "histogram-1e7": ("histogram", 10_000_000, 12),
    "scatter-1e3": ("scatter", 1_000, 12),
}
GET_COMMANDS = "get-commands-1e6"
TEMPLATES = {"scatter": user_figures.scatter_template, "histogram": user_figures.histogram_template}
DATA = {"scatter": user_figures.scatter_data, "histogram": user_figures.histogram_data}


class Clock:
    """Wall time of each named step, and wall and CPU time of them all."""

    def __init__(self):
        self.steps = []
        self.wall, self.cpu = time.perf_counter(), time.process_time()

    def step(self, name, call):
        start = time.perf_counter()
        result = call()
        self.steps.append((name, time.perf_counter() - start))
        return result

    def report(self):
        return {"total": time.perf_counter() - self.wall, "cpu": time.process_time() - self.cpu,
                "steps": self.steps}


def kestrin_child(figure, n, template, out):
    import _kestrin

    columns = DATA[figure](n)
    clock = Clock()
    plot = clock.step("plot", lambda: _kestrin.plot(template))
    clock.step("set_default_font", lambda: plot.set_default_font(FONT))
    for field, column in columns.items():
        clock.step(f"with_data {field}", lambda: plot.with_data(field, column))
    clock.step("write_png", lambda: plot.write_png(out))
    return clock.report()


def matplotlib_scatter(axes, columns):
    from matplotlib.lines import Line2D

    # One scatter per category, as Kestrin paints its colour groups: several
    # times faster in matplotlib than one scatter of a million colours.
    index = {name: i for i, name in enumerate(user_figures.CATEGORIES)}
    codes = np.fromiter(map(index.__getitem__, columns["d.c"]), dtype=np.intp, count=len(columns["d.c"]))
    for i, color in enumerate(user_figures.COLORS):
        chosen = codes == i
        axes.scatter(columns["d.x"][chosen], columns["d.y"][chosen], s=(user_figures.MARKER_PX * PT) ** 2,
                     color=color, marker="o", linewidths=0)
    icons = [Line2D([], [], linestyle="none", marker="o", markersize=10 * PT, markerfacecolor=color,
                    markeredgewidth=0, label=name)
             for name, color in zip(user_figures.CATEGORIES, user_figures.COLORS)]
    axes.legend(handles=icons, loc="upper right", fontsize=14 * PT, fancybox=False, edgecolor="#cccccc")


def matplotlib_histogram(axes, columns):
    values = columns["d.v"]
    axes.hist(values, bins=50, color=user_figures.HIST_FILL, edgecolor=user_figures.HIST_STROKE, linewidth=PT)
    axes.axvline(np.mean(values), color=user_figures.MEAN_COLOR, linewidth=2 * PT)
    axes.axvline(np.median(values), color=user_figures.MEDIAN_COLOR, linewidth=2 * PT)


def matplotlib_child(figure, n, template, out):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    spec = json.loads(pathlib.Path(template).read_text())
    panel = spec["panels"][0]
    draw = {"scatter": matplotlib_scatter, "histogram": matplotlib_histogram}[figure]
    columns = DATA[figure](n)
    clock = Clock()
    canvas = clock.step("figure", lambda: plt.figure(figsize=(user_figures.WIDTH / 100, user_figures.HEIGHT / 100),
                                                     dpi=100, facecolor=spec["figure"]["background"]))
    axes = clock.step("add_subplot", canvas.add_subplot)
    clock.step(figure, lambda: draw(axes, columns))

    def decorate():
        # Regular weight: the one font registered with Kestrin draws its bold titles regular too.
        canvas.suptitle(spec["figure"]["title"]["text"], fontsize=24 * PT)
        axes.set_xlabel(panel["xAxis"]["title"]["text"], fontsize=14 * PT)
        axes.set_ylabel(panel["yAxis"]["title"]["text"], fontsize=14 * PT)
        axes.tick_params(labelsize=12 * PT)
        axes.locator_params(nbins=panel["xAxis"]["tickCount"])
        axes.set_axisbelow(True)
        axes.grid(True, color="#e0e0e0", linewidth=PT)

    clock.step("titles+ticks+grid", decorate)
    clock.step("savefig", lambda: canvas.savefig(out, dpi=100))
    return clock.report()


CHILDREN = {"kestrin": kestrin_child, "matplotlib": matplotlib_child}


def run_child(side, figure, n, folder):
    template = pathlib.Path(folder) / f"{figure}.json"
    out = pathlib.Path(folder) / f"{side}-{figure}.png"
    # Neither side calls BLAS; the threads OpenBLAS starts when NumPy is imported
    # would otherwise still be starting inside the clock of the small figure.
    result = subprocess.run([sys.executable, __file__, "--child", side, figure, str(n), str(template), str(out)],
                            capture_output=True, text=True, env=dict(os.environ, OPENBLAS_NUM_THREADS="1"))
    if result.returncode != 0:
        sys.exit(f"{side} {figure} {n} failed:\n{result.stderr}")
    return json.loads(result.stdout)


def best_of_turns(figure, n, folder, repeat):
    """The best run of each side; the side that goes first alternates."""
    best = {}
    for turn in range(repeat):
        sides = ["kestrin", "matplotlib"] if turn % 2 == 0 else ["matplotlib", "kestrin"]
        for side in sides:
            run = run_child(side, figure, n, folder)
            if side not in best or run["total"] < best[side]["total"]:
                best[side] = run
    return best["kestrin"], best["matplotlib"]


def steps_line(run):
    return ", ".join(f"{name} {seconds * 1e3:.1f}" for name, seconds in run["steps"])


def compare(name, folder, repeat):
    figure, n, bar = CASES[name]
    ours, theirs = best_of_turns(figure, n, folder, repeat)
    ratio = theirs["total"] / ours["total"]
    verdict = "meets" if ratio >= bar else "MISSES"
    print(f"{name:14} Kestrin {ours['total'] * 1e3:8.1f} ms (cpu {ours['cpu'] * 1e3:7.1f})   "
          f"matplotlib {theirs['total'] * 1e3:8.1f} ms (cpu {theirs['cpu'] * 1e3:7.1f})   "
          f"matplotlib/Kestrin {ratio:5.1f}x ({verdict} the bar of >= {bar}x)")
    print(f"{'':14}   Kestrin steps (ms): {steps_line(ours)}")
    print(f"{'':14}   matplotlib steps (ms): {steps_line(theirs)}")


def get_commands_ratio(folder, repeat):
    import bench_get_commands

    rng = np.random.default_rng(3)
    x, y = rng.normal(size=1_000_000), rng.normal(size=1_000_000)
    scatter = bench_get_commands.load(folder, "get_commands", bench_get_commands.SCATTER, {"d.x": x, "d.y": y})
    bench_get_commands.ratio_line("get_commands scatter 1e6 (in this process) against list(zip(x.tolist(), y.tolist()))",
                                  bench_get_commands.best(scatter.get_commands, repeat),
                                  bench_get_commands.best(lambda: list(zip(x.tolist(), y.tolist())), repeat), 1.1)


def header(repeat):
    import matplotlib

    print(f"Python {platform.python_version()}, NumPy {np.__version__}, matplotlib {matplotlib.__version__}; "
          f"os.cpu_count() {os.cpu_count()}, len(os.sched_getaffinity(0)) {len(os.sched_getaffinity(0))}, "
          f"load average {' '.join(f'{v:.1f}' for v in os.getloadavg())}")
    print(f"Each run a fresh interpreter, data made before the clock; best of {repeat}, the sides taking turns.")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--quick", action="store_true", help="two runs of each side instead of five")
    parser.add_argument("--case", action="append", choices=[*CASES, GET_COMMANDS], help="only this case (repeatable)")
    parser.add_argument("--child", nargs=5, metavar=("SIDE", "FIGURE", "N", "TEMPLATE", "OUT"), help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.child:
        side, figure, n, template, out = args.child
        print(json.dumps(CHILDREN[side](figure, int(n), template, out)))
        return
    repeat = 2 if args.quick else 5
    header(repeat)
    with tempfile.TemporaryDirectory() as folder:
        for figure, template in TEMPLATES.items():
            (pathlib.Path(folder) / f"{figure}.json").write_text(json.dumps(template()))
        for name in args.case or [*CASES, GET_COMMANDS]:
            if name == GET_COMMANDS:
                get_commands_ratio(folder, repeat)
            else:
                compare(name, folder, repeat)


if __name__ == "__main__":
    main()
