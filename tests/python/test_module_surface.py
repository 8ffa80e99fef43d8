import glob
import os
import pathlib
import subprocess
import sys

import pytest

import _kestrin

METHODS = ["set", "set_json_raw", "setJsonRaw", "set_default_font", "setDefaultFont", "with_data", "withData",
           "get_commands", "getCommands", "write_png", "writePng"]
FUNCTIONS = ["plot", "get_complete_json", "getCompleteJson"]


def test_doc_string_and_names():
    assert _kestrin.__doc__ == "Python bindings for Kestrin"
    public = [name for name in vars(_kestrin) if not name.startswith("_")]
    assert public == ["Plot"] + FUNCTIONS
    own = [name for name in vars(_kestrin.Plot) if not name.startswith("_")]
    assert own == METHODS


@pytest.mark.parametrize("name", METHODS + FUNCTIONS)
def test_every_alias_is_its_own_function_object(name):
    owner = _kestrin.Plot if name in METHODS else _kestrin
    assert getattr(owner, name).__name__ == name


def test_signatures_name_every_parameter():
    assert "set_json_raw(self: _kestrin.Plot, property: str, json: str) -> _kestrin.Plot" in _kestrin.Plot.set_json_raw.__doc__
    assert "with_data(self: _kestrin.Plot, dataset_field: str, data: object) -> _kestrin.Plot" in _kestrin.Plot.with_data.__doc__
    assert "set_default_font(self: _kestrin.Plot, font_path: str) -> _kestrin.Plot" in _kestrin.Plot.set_default_font.__doc__
    assert "get_commands(self: _kestrin.Plot) -> dict" in _kestrin.Plot.get_commands.__doc__
    assert "get_complete_json(template_json: str, pretty: bool = True) -> str" in _kestrin.get_complete_json.__doc__
    assert "plot(path: str) -> _kestrin.Plot" in _kestrin.plot.__doc__


def test_plot_has_no_constructor_and_no_instance_dictionary(empty_plot):
    with pytest.raises(TypeError):
        _kestrin.Plot()
    with pytest.raises(AttributeError):
        empty_plot.colour = "red"


def test_methods_chain_on_the_same_object(empty_plot):
    result = empty_plot.set("figure.width", 640).set_json_raw("panels", "[]").setJsonRaw("layout", "{}")
    assert result is empty_plot
    assert empty_plot.with_data("d.x", [1.0]).withData("d.y", [2.0]) is empty_plot


def test_sub_interpreters_are_refused():
    interpreters = pytest.importorskip("_xxsubinterpreters")
    interp = interpreters.create(isolated=True)
    try:
        with pytest.raises(interpreters.RunFailedError, match="module _kestrin does not support loading in subinterpreters"):
            interpreters.run_string(interp, "import _kestrin")
    finally:
        interpreters.destroy(interp)


def other_pythons():
    root = pathlib.Path(os.environ.get("PYENV_ROOT", pathlib.Path.home() / ".pyenv")) / "versions"
    found = []
    for version in ("3.11", "3.13"):
        candidates = sorted(glob.glob(str(root / f"{version}*" / "bin" / "python3")))
        if candidates:
            found.append(candidates[-1])
    return found


@pytest.mark.parametrize("python", other_pythons() or [pytest.param(None, marks=pytest.mark.skip("no other Python"))])
def test_other_interpreter_versions_are_refused(python):
    script = (
        "import importlib.machinery, importlib.util, os, sys\n"
        "sys.setdlopenflags(os.RTLD_LAZY)\n"
        f"loader = importlib.machinery.ExtensionFileLoader('_kestrin', {_kestrin.__file__!r})\n"
        "spec = importlib.util.spec_from_loader('_kestrin', loader)\n"
        "try:\n"
        "    importlib.util.module_from_spec(spec)\n"
        "except ImportError as e:\n"
        "    print(e)\n"
        "    print(sys.version)\n"
    )
    result = subprocess.run([python, "-c", script], capture_output=True, text=True, timeout=60)
    message, version = result.stdout.splitlines()[:2]
    assert message == (
        "Python version mismatch: module was compiled for Python 3.12, "
        f"but the interpreter version is incompatible: {version}."
    )
