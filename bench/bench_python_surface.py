"""Benchmarks of the Python surface that exists so far.

Run: .venv/bin/python bench/bench_python_surface.py
Prints the best of several runs for each case; nothing is asserted.
"""

import json
import pathlib
import tempfile
import timeit

import numpy as np

import _kestrin

EXAMPLE = pathlib.Path(__file__).resolve().parents[1] / "examples" / "scatter_basic.json"


def best(stmt, number, repeat=5):
    return min(timeit.repeat(stmt, number=number, repeat=repeat)) / number


def main():
    text = EXAMPLE.read_text()
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "figure.json"
        path.write_text(text)
        plot = _kestrin.plot(str(path))

        big = np.random.default_rng(1).normal(size=1_000_000)
        as_list = big.tolist()
        ints = big.astype(np.int32)
        labels = [f"s{i % 3}" for i in range(100_000)]

        cases = [
            ("get_complete_json (example, pretty)", lambda: _kestrin.get_complete_json(text), 200),
            ("plot(path) load", lambda: _kestrin.plot(str(path)), 200),
            ("set x 1000", lambda: [plot.set(f"panels[0].layers[0].config.jitterX", 0.5) for _ in range(1000)], 20),
            ("with_data float64 1e6 (kept, no copy)", lambda: plot.with_data("iris.width", big), 200),
            ("with_data int32 1e6 (converted)", lambda: plot.with_data("iris.width", ints), 20),
            ("with_data list 1e6 floats", lambda: plot.with_data("iris.width", as_list), 3),
            ("with_data list 1e5 str", lambda: plot.with_data("iris.species", labels), 5),
        ]
        for name, fn, number in cases:
            print(f"{name:45s} {best(fn, number) * 1e3:10.3f} ms")
        print(json.dumps({"numpy": np.__version__}))


if __name__ == "__main__":
    main()
