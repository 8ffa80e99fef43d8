"""Prints a template with every default filled in from the built-in defaults.

Usage: python examples/complete_template.py examples/scatter_basic.json
"""

import pathlib
import sys

import _kestrin


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path = pathlib.Path(argv[1])
    _kestrin.plot(str(path))  # refuses a template the loader cannot read
    print(_kestrin.get_complete_json(path.read_text(encoding="utf-8"), pretty=True))
    print(f"\nCompleted template of {path}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
