"""The user histogram (bench/user_figures.py) in fresh processes: ours against
matplotlib's Agg backend drawing the same figure.

Run: .venv/bin/python -m pip install -r bench/requirements.txt
     .venv/bin/python bench/bench_user_histogram.py [--turns 5] [--cpus 0,1]
Each turn starts one fresh process per side, which imports everything, makes
the 1e7 values and then times the figure from loading to the PNG closed: for
us plot(path), set_default_font, with_data and one write_png; for matplotlib
the figure, hist, the mean and median lines, titles, grid and savefig. The
sides take turns, so that a burst of load elsewhere falls on both; prints the
best turn of each, the ratio (bar: at least 12x) and the CPUs the processes
may use. With --cpus the children are held to those CPUs. Nothing is asserted.
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

BENCH = pathlib.Path(__file__).resolve().parent

CHILD = """
import json, pathlib, sys, time
sys.path.insert(0, sys.argv[1])
import numpy as np
import user_figures as figures
side, folder = sys.argv[2], pathlib.Path(sys.argv[3])
values = figures.histogram_data(10_000_000)
if side == "kestrin":
    import _kestrin
    spec = folder / "histogram.json"
    spec.write_text(json.dumps(figures.histogram_template()))
    start = time.perf_counter()
    plot = _kestrin.plot(str(spec)).set_default_font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    for field, column in values.items():
        plot.with_data(field, column)
    plot.write_png(str(folder / "kestrin.png"))
else:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    v = values["d.v"]
    start = time.perf_counter()
    figure = plt.figure(figsize=(figures.WIDTH / 100, figures.HEIGHT / 100), dpi=100, facecolor="#ffffff")
    figure.suptitle("Histogram")
    axes = figure.add_subplot()
    axes.hist(v, bins=50, color=figures.HIST_FILL, edgecolor=figures.HIST_STROKE, linewidth=1.0)
    axes.axvline(v.mean(), color=figures.MEAN_COLOR)
    axes.axvline(np.median(v), color=figures.MEDIAN_COLOR)
    axes.set_xlabel("value")
    axes.set_ylabel("count")
    axes.grid(True)
    figure.savefig(folder / "matplotlib.png", dpi=100)
    plt.close(figure)
print(json.dumps(time.perf_counter() - start))
"""


def run(side, folder, cpus):
    command = [sys.executable, "-c", CHILD, str(BENCH), side, folder]
    if cpus:
        command = ["taskset", "-c", cpus, *command]
    result = subprocess.run(command, check=True, capture_output=True, text=True)
    return json.loads(result.stdout)


def run_cpus(cpus):
    """How many CPUs the children could use."""
    command = [sys.executable, "-c", "import os; print(len(os.sched_getaffinity(0)))"]
    if cpus:
        command = ["taskset", "-c", cpus, *command]
    return int(subprocess.run(command, check=True, capture_output=True, text=True).stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--turns", type=int, default=5)
    parser.add_argument("--cpus", help="a taskset CPU list for the children, such as 0,1")
    args = parser.parse_args()
    best = {"kestrin": float("inf"), "matplotlib": float("inf")}
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(args.turns):
            for side in best:
                best[side] = min(best[side], run(side, folder, args.cpus))
        cpus = run_cpus(args.cpus)
    ours, theirs = best["kestrin"], best["matplotlib"]
    print(f"user histogram (1e7 values), fresh processes, {cpus} CPUs, best of {args.turns}: "
          f"ours {ours * 1e3:.1f} ms   matplotlib Agg {theirs * 1e3:.1f} ms   "
          f"speed-up {theirs / ours:.1f}x (bar 12x)")


if __name__ == "__main__":
    main()
