import re

import pytest

import _kestrin
from conftest import FONT


def test_set_default_font_returns_the_same_plot_under_both_names(empty_plot, font):
    assert empty_plot.set_default_font(font) is empty_plot
    assert empty_plot.setDefaultFont(font_path=font) is empty_plot
    assert empty_plot.set_default_font("") is empty_plot
    assert _kestrin.Plot.setDefaultFont.__name__ == "setDefaultFont"


@pytest.mark.parametrize(
    "path, shown",
    [
        ("/no/such/font.ttf", "'/no/such/font.ttf'"),
        ("a.ttf\0b", "'a.ttf\\x00b'"),  # refused before the name could be cut at the NUL
        (b"/no/such/\xff.ttf", "'/no/such/\\xff.ttf'"),  # bytes that are not UTF-8, escaped
        (FONT + "/", f"'{FONT}/'"),
    ],
    ids=["missing", "nul", "not utf-8", "not a folder"],
)
def test_an_unopenable_font_is_refused_naming_it(empty_plot, path, shown):
    with pytest.raises(RuntimeError, match=re.escape(f"StbTextEngine::registerFont: unable to open font file {shown}")):
        empty_plot.set_default_font(path)


def test_a_file_that_is_not_a_font_is_refused(empty_plot, tmp_path):
    junk = tmp_path / "junk.ttf"
    junk.write_bytes(b"not a font at all" * 10)
    with pytest.raises(RuntimeError, match=r"^StbTextEngine::registerFont: .*junk\.ttf'$"):
        empty_plot.set_default_font(str(junk))


def test_set_default_font_refuses_what_is_not_text(empty_plot):
    with pytest.raises(TypeError):
        empty_plot.set_default_font(None)


def test_messages_of_other_stages_keep_their_type_with_escaped_bytes(tmp_path):
    missing = str(tmp_path).encode() + b"/caf\xe9"
    with pytest.raises(RuntimeError, match=re.escape("plot: unable to open template file '") + ".*caf\\\\xe9\\.json'$"):
        _kestrin.plot(missing)
