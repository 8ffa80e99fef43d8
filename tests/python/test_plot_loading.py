import os
import pathlib
import re
import subprocess
import sys

import pytest

import _kestrin


@pytest.mark.parametrize(
    "given, opened",
    [
        ("figure", "figure.json"),
        ("figure.json", "figure.json"),
        ("figure.Json", "figure.Json.json"),
        ("figure.txt", "figure.txt.json"),
        (".json", ".json.json"),
    ],
)
def test_json_is_appended_unless_the_extension_is_exactly_json(tmp_path, given, opened):
    with pytest.raises(RuntimeError, match=re.escape(f"plot: unable to open template file '{tmp_path / opened}'")):
        _kestrin.plot(str(tmp_path / given))
    (tmp_path / opened).write_text("{}")
    assert isinstance(_kestrin.plot(str(tmp_path / given)), _kestrin.Plot)


def test_path_as_bytes_is_the_same_path(write_template):
    path = write_template("{}")
    assert isinstance(_kestrin.plot(bytes(path)), _kestrin.Plot)
    assert isinstance(_kestrin.plot(path=str(path)), _kestrin.Plot)


@pytest.mark.parametrize("path", [None, pathlib.Path("figure.json"), 3])
def test_other_path_types_are_refused(path):
    with pytest.raises(TypeError):
        _kestrin.plot(path)


def test_a_nul_in_the_path_never_opens_another_file(write_template):
    path = write_template("{}", name="figure.json")
    message = f"plot: unable to open template file '{path}\\x00x.json'"
    with pytest.raises(RuntimeError, match=re.escape(message)):
        _kestrin.plot(str(path) + "\0x")


def test_a_template_file_of_4_gib_is_refused_unread(tmp_path):
    path = tmp_path / "huge.json"
    with open(path, "wb") as sparse:
        sparse.truncate(2**32 - 1)  # one byte more than a document string may hold
    with pytest.raises(RuntimeError, match=re.escape(f"plot: template file '{path}' is 4 GiB or longer")):
        _kestrin.plot(str(path))


@pytest.mark.parametrize(
    "text, message",
    [
        ("", "at offset 0: The document is empty."),
        ("\ufeff{}", "at offset 0: Invalid value."),
        ("{} {}", "at offset 3: The document root must not be followed by other values."),
        ("{\"a\": 2e308}", "at offset 6: Number too big to be stored in double."),
        (" " + "[" * 600, "at offset 513: Nesting too deep."),
    ],
)
def test_parse_errors_name_the_file_and_offset(write_template, text, message):
    path = write_template(text)
    with pytest.raises(RuntimeError, match=re.escape(f"plot: failed to parse JSON template '{path}' {message}")):
        _kestrin.plot(str(path))


@pytest.mark.parametrize("text", ["[]", "\"figure\"", "null", "3"])
def test_root_must_be_an_object(write_template, text):
    with pytest.raises(RuntimeError, match=re.escape("plot: template root must be a JSON object")):
        _kestrin.plot(str(write_template(text)))


def test_white_space_after_the_root_is_accepted(write_template):
    assert isinstance(_kestrin.plot(str(write_template("{\"figure\": {}}\n\t \r\n"))), _kestrin.Plot)


@pytest.mark.parametrize("kind", ["directory", "fifo", "device"])
def test_only_regular_files_are_read(tmp_path, kind):
    if kind == "directory":
        path = tmp_path / "x.json"
        path.mkdir()
    elif kind == "fifo":
        path = tmp_path / "x.json"
        os.mkfifo(path)
    else:
        path = tmp_path / "x.json"
        path.symlink_to("/dev/null")
    # In a child process: opening a FIFO that nobody writes to would block for ever.
    code = (
        "import _kestrin\n"
        "try:\n"
        f"    _kestrin.plot({str(path)!r})\n"
        "except RuntimeError as e:\n"
        "    print(e)\n"
    )
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == f"plot: unable to open template file '{path}'"
