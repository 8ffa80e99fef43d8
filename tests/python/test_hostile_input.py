"""Inputs that would crash the process if a guard failed run in a child process,
so a crash fails one test instead of the whole suite."""

import subprocess
import sys
import textwrap

import pytest

DEEP = "[" * 100000


def run_child(code):
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return result.stdout.strip()


@pytest.mark.parametrize(
    "call, message",
    [
        ("_kestrin.get_complete_json(DEEP)", "getCompleteJson: failed to parse template JSON at offset 512: Nesting too deep."),
        ("plot.set_json_raw('a', DEEP)", "setJsonRaw: failed to parse JSON value at offset 512: Nesting too deep."),
        ("_kestrin.plot(deep_file)", "plot: failed to parse JSON template '{deep_file}' at offset 512: Nesting too deep."),
    ],
    ids=["get_complete_json", "set_json_raw", "plot"],
)
def test_deep_nesting_is_refused_without_recursing(tmp_path, call, message):
    deep_file = tmp_path / "deep.json"
    deep_file.write_text(DEEP)
    (tmp_path / "empty.json").write_text("{}")
    out = run_child(
        f"""
        import _kestrin
        DEEP = {DEEP!r}
        deep_file = {str(deep_file)!r}
        plot = _kestrin.plot({str(tmp_path / "empty.json")!r})
        try:
            {call}
        except RuntimeError as e:
            print(e)
        """
    )
    assert out == message.format(deep_file=deep_file)


def test_a_deep_path_builds_a_deep_document_that_is_released_without_recursing(tmp_path):
    (tmp_path / "empty.json").write_text("{}")
    out = run_child(
        f"""
        import _kestrin
        plot = _kestrin.plot({str(tmp_path / "empty.json")!r})
        plot.set(".".join(["a"] * 200000), 1)
        plot.set_json_raw(".".join(["b"] * 1000), "[" * 512 + "]" * 512)
        del plot
        print("released")
        """
    )
    assert out == "released"
