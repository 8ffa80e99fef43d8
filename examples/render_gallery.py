"""Renders the example gallery: every examples/<name>.json that has a data script
examples/<name>.py (whose data(rng) returns the columns to bind).

Usage: python examples/render_gallery.py [output_folder (default out/gallery)] [--font path_to_ttf]

With write_png available each figure becomes <output_folder>/<name>.png;
otherwise the draw commands of each figure are summarised.
"""

import argparse
import collections
import importlib.util
import json
import pathlib
import sys

import numpy as np

import _kestrin

EXAMPLES = pathlib.Path(__file__).resolve().parent
OUTPUT = EXAMPLES.parent / "out" / "gallery"
FONT = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")


def examples():
    """(name, template path, data function) of every example with a data script."""
    for template in sorted(EXAMPLES.glob("*.json")):
        script = template.with_suffix(".py")
        if not script.exists():
            continue
        spec = importlib.util.spec_from_file_location(template.stem, script)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        yield template.stem, template, module.data


def load(template, data, font):
    figure = _kestrin.plot(str(template)).set_default_font(str(font))
    bold = font.with_name(font.stem + "-Bold" + font.suffix)
    if bold.exists():
        fonts = [{"family": "Default", "weight": 700, "style": "normal", "path": str(bold)}]
        figure.set_json_raw("fonts", json.dumps(fonts))
    for field, column in data(np.random.default_rng(7)).items():
        figure.with_data(field, column)
    return figure


def summary(commands):
    counts = collections.Counter(command["type"] for command in commands["commands"])
    kinds = ", ".join(f"{kind} {count}" for kind, count in sorted(counts.items()))
    return f"{commands['width']}x{commands['height']}, {len(commands['commands'])} commands ({kinds})"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", nargs="?", type=pathlib.Path, default=OUTPUT)
    parser.add_argument("--font", type=pathlib.Path, default=FONT)
    args = parser.parse_args(argv)
    can_paint = hasattr(_kestrin.Plot, "write_png")
    if can_paint:
        args.output.mkdir(parents=True, exist_ok=True)
    for name, template, data in examples():
        figure = load(template, data, args.font)
        if can_paint:
            path = args.output / f"{name}.png"
            figure.write_png(str(path))
            print(f"{name}: wrote {path}")
        else:
            print(f"{name}: {summary(figure.get_commands())}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
