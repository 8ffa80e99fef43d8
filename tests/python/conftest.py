import os
import pathlib

import pytest

# Set by the test command for its run against the module built with ASan+UBSan.
SANITIZED = os.environ.get("KESTRIN_SANITIZED") == "1"


def pytest_configure(config):
    config.addinivalue_line("markers", "address_space_limit: runs a child under RLIMIT_AS; skipped under the sanitizers")
    if SANITIZED:
        import _kestrin

        # Only a module linked against the ASan runtime names it; the installed one does not.
        if b"libasan.so" not in pathlib.Path(_kestrin.__file__).read_bytes():
            raise pytest.UsageError(f"KESTRIN_SANITIZED=1 but {_kestrin.__file__} is not the sanitizer build")


def pytest_collection_modifyitems(config, items):
    if not SANITIZED:
        return
    skip = pytest.mark.skip(reason="ASan reserves terabytes of address space, far beyond any RLIMIT_AS")
    for item in items:
        if item.get_closest_marker("address_space_limit"):
            item.add_marker(skip)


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
