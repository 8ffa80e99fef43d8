import pathlib

import pytest


@pytest.fixture
def write_template(tmp_path):
    """Writes text to a file in a temporary folder and returns its path."""

    def write(text, name="figure.json"):
        path = tmp_path / name
        path.write_bytes(text.encode() if isinstance(text, str) else text)
        return path

    return write


@pytest.fixture
def empty_plot(write_template):
    import _kestrin

    return _kestrin.plot(str(write_template("{}")))


@pytest.fixture
def examples_dir():
    return pathlib.Path(__file__).resolve().parents[2] / "examples"


# The font the tests draw text with, from the fonts-dejavu-core package; a plain
# constant as well, for parameter tables that are built before any fixture runs.
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


@pytest.fixture
def font():
    """The path of the font the tests draw text with."""
    return FONT
