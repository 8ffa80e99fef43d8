"""Hashes what every gallery and benchmark figure draws: the get_commands
dictionaries and the decoded pixels of write_png, one line per figure.

Usage: .venv/bin/python scripts/output_hashes.py [--check hashes.txt]

A change that must not alter any output (a restructuring, a faster encoder) runs
it before and after: with --check the lines are compared against a saved run and
every figure that differs is named (exit 1). PNG bytes themselves are not hashed,
so an encoder that stores the same pixels differently passes.
"""

import argparse
import hashlib
import importlib.util
import json
import pathlib
import sys
import tempfile

import numpy as np
from PIL import Image

import _kestrin

ROOT = pathlib.Path(__file__).resolve().parent.parent
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def load_module(path):
    spec = importlib.util.spec_from_file_location(path.stem, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def bench_figures(folder):
    """(name, Plot) of the figures the Python benchmarks draw."""
    sys.path.insert(0, str(ROOT / "bench"))
    write_png = load_module(ROOT / "bench" / "bench_write_png.py")
    get_commands = load_module(ROOT / "bench" / "bench_get_commands.py")
    rng = np.random.default_rng(1)
    x, y = rng.normal(size=1_000_000), rng.normal(size=1_000_000)
    values = rng.normal(size=10_000_000)
    yield "bench_write_png scatter", write_png.kestrin_plot(folder, write_png.SCATTER, {"d.x": x, "d.y": y})
    yield "bench_write_png histogram", write_png.kestrin_plot(folder, write_png.HISTOGRAM, {"d.v": values})
    yield "bench_get_commands scatter", get_commands.load(folder, "s", get_commands.SCATTER, {"d.x": x, "d.y": y})
    yield "bench_get_commands histogram", get_commands.load(folder, "h", get_commands.HISTOGRAM, {"d.v": values})
    users = load_module(ROOT / "bench" / "user_figures.py")
    for n in (1_000, 1_000_000):
        yield f"user scatter {n}", write_png.kestrin_plot(folder, users.scatter_template(), users.scatter_data(n))
    yield "user histogram 10000000", write_png.kestrin_plot(folder, users.histogram_template(),
                                                            users.histogram_data(10_000_000))


def gallery_figures():
    gallery = load_module(ROOT / "examples" / "render_gallery.py")
    for name, template, data in gallery.examples():
        yield f"gallery {name}", gallery.load(template, data, gallery.FONT)


def digest(figure, folder):
    commands = hashlib.sha256(repr(figure.get_commands()).encode()).hexdigest()[:16]
    path = pathlib.Path(folder) / "figure.png"
    figure.write_png(str(path))
    with Image.open(path) as image:
        pixels = hashlib.sha256(image.mode.encode() + repr(image.size).encode() + image.tobytes()).hexdigest()[:16]
    return f"commands {commands} pixels {pixels}"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", type=pathlib.Path, help="a saved run to compare against")
    args = parser.parse_args(argv)
    lines = []
    with tempfile.TemporaryDirectory() as folder:
        for name, figure in [*gallery_figures(), *bench_figures(folder)]:
            line = f"{name}: {digest(figure, folder)}"
            lines.append(line)
            print(line, flush=True)
    if args.check is None:
        return 0
    saved = dict(line.split(": ", 1) for line in args.check.read_text().splitlines() if line)
    differ = [line for line in lines if saved.get(line.split(": ", 1)[0]) not in (None, line.split(": ", 1)[1])]
    for line in differ:
        print(f"differs: {line}", file=sys.stderr)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
