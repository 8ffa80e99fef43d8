import fcntl
import json
import os
import re
import subprocess
import struct
import zlib

import numpy as np
import pytest
from PIL import Image

import _kestrin

FAILED = "CpuRenderer::writePng: failed to write '{}'"


def scatter_template(width=300, height=200, background="#102030", shape="square"):
    return {
        "figure": {"width": width, "height": height, "background": background},
        "datasets": [{"name": "d", "schema": {"x": "number", "y": "number"}}],
        "panels": [{"layers": [{
            "type": "scatter", "dataset": "d",
            "mapping": {"x": {"field": "x"}, "y": {"field": "y"}},
            "style": {"markerShape": shape, "markerSize": 10, "strokeWidth": 0},
        }]}],
    }


@pytest.fixture
def figure(write_template, font):
    def make(template):
        plot = _kestrin.plot(str(write_template(json.dumps(template))))
        return plot.set_default_font(font).with_data("d.x", np.array([1.0, 2.0, 3.0])).with_data("d.y", [1.0, 2.0, 3.0])

    return make


def read_png(path):
    with Image.open(path) as image:
        assert image.mode == "RGBA"
        return np.asarray(image)


def test_refuses_to_run_without_a_default_font(empty_plot, tmp_path):
    message = "write_png() requires a default font in Python; call set_default_font(path_to_ttf) first"
    with pytest.raises(ValueError, match=re.escape(message)):
        empty_plot.write_png(str(tmp_path / "out.png"))
    assert not (tmp_path / "out.png").exists()


def test_pixels_are_the_canvas_with_markers_where_the_commands_put_them(figure, tmp_path):
    plot = figure(scatter_template())
    path = tmp_path / "figure"  # no .png ending: written under exactly this name
    assert plot.writePng(str(path)) is None
    pixels = read_png(path)
    assert pixels.shape == (200, 300, 4)
    assert tuple(pixels[0, 0]) == (16, 32, 48, 255)  # the background, copied unchanged
    markers = [c for c in plot.get_commands()["commands"] if c["type"] == "markers"][0]
    fill = markers["fills"][0]
    assert fill[3] == 255
    # The middle point lies well inside the data clip: a square of size 10 covers
    # floor(cx - 5) to ceil(cx + 5), ten pixels each way, and nothing around it.
    x, y = markers["positions"][1]
    cx, cy = int(np.floor(x + 0.5)), int(np.floor(y + 0.5))
    inside = (pixels == fill).all(axis=2)
    assert inside[cy - 5:cy + 5, cx - 5:cx + 5].all()
    assert inside[cy - 7:cy + 7, cx - 7:cx + 7].sum() == 100


def test_the_file_is_a_png_signature_then_chunks_with_their_crc32(figure, tmp_path):
    path = tmp_path / "chunks.png"
    figure(scatter_template()).write_png(str(path))
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    types, idat, at = [], b"", 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        body = data[at + 4:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert crc == zlib.crc32(body), body[:4]
        types.append(body[:4])
        idat += body[4:] if body[:4] == b"IDAT" else b""
        at += 12 + length
    assert at == len(data)
    assert types == [b"IHDR", b"IDAT", b"IEND"]
    # One zlib stream, its Adler-32 checked by zlib: a filter byte and 4 x 300 bytes per row.
    stream = zlib.decompressobj()
    assert len(stream.decompress(idat)) == 200 * (1 + 4 * 300)
    assert stream.eof and stream.unused_data == b""


def test_transparent_background_stays_straight_alpha(figure, tmp_path):
    template = scatter_template(background="#ff000000")
    figure(template).write_png(str(tmp_path / "clear.png"))
    corner = read_png(tmp_path / "clear.png")[0, 0]
    assert tuple(corner) == (255, 0, 0, 0)


def test_writing_twice_replaces_the_file(figure, tmp_path):
    path = tmp_path / "twice.png"
    figure(scatter_template(width=320)).write_png(str(path))
    figure(scatter_template(width=310)).write_png(str(path))
    assert read_png(path).shape == (200, 310, 4)


def test_a_fifo_reader_receives_the_same_file(figure, tmp_path):
    plot = figure(scatter_template())
    plot.write_png(str(tmp_path / "regular.png"))
    expected = (tmp_path / "regular.png").read_bytes()
    fifo = tmp_path / "fifo.png"
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    # A writer of the test's own keeps the reader from seeing the end of the file
    # before write_png has opened the FIFO.
    keeper = os.open(fifo, os.O_WRONLY)
    # A pipe smaller than the file: the writer must wait for the reader.
    fcntl.fcntl(reader, fcntl.F_SETPIPE_SZ, 4096)
    os.set_blocking(reader, True)
    with open(tmp_path / "received.png", "wb") as received:
        cat = subprocess.Popen(["cat"], stdin=reader, stdout=received)
    os.close(reader)
    try:
        plot.write_png(str(fifo))
    finally:
        os.close(keeper)
    assert cat.wait(timeout=60) == 0
    assert len(expected) > 4096
    assert (tmp_path / "received.png").read_bytes() == expected


def test_dev_null_takes_the_file(figure):
    assert figure(scatter_template()).write_png("/dev/null") is None


@pytest.mark.parametrize("target", ["missing folder", "/dev/full", "nul byte"])
def test_write_failures_name_the_path(figure, tmp_path, target):
    path = {"missing folder": str(tmp_path / "no" / "such" / "out.png"), "/dev/full": "/dev/full",
            "nul byte": str(tmp_path / "a\0b.png")}[target]
    shown = path.replace("\0", "\\x00")  # a NUL is written as \x00 and nothing is opened
    with pytest.raises(RuntimeError, match=re.escape(FAILED.format(shown))):
        figure(scatter_template()).write_png(path)
    assert list(tmp_path.iterdir()) == [tmp_path / "figure.json"]


def test_a_canvas_too_large_to_encode_is_refused_before_it_is_allocated(figure, tmp_path):
    # 16384 x 32768 x 4 bytes would be 2 GiB; the encoder's limit refuses it first.
    path = tmp_path / "huge.png"
    message = f"CpuRenderer::writePng: canvas 16384x32768 is too large to write '{path}'"
    with pytest.raises(RuntimeError, match=re.escape(message)):
        figure(scatter_template(width=16384, height=32768)).write_png(str(path))
    assert not path.exists()
