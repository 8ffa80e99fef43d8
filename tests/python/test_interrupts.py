"""A signal abandons a long render: the handler's exception (KeyboardInterrupt for
Ctrl-C) arrives while the render runs instead of after it, no file is written,
and the Plot renders again afterwards. Handlers run in the middle of a render,
so one that edits the Plot must not pull the engine from under it, and one that
walks the collector's objects must not meet a list still being filled. Each
render runs in a child, so a render that ignores the signal fails its test
after the time bound instead of holding the suite for minutes, and a crash
fails one test."""

import json
import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

# 10,000 grid lines each wider than the figure: about half a minute of painting.
WIDE_GRID = {"figure": {"width": 1600, "height": 1200}, "panels": [{"xAxis": {"tickCount": 10000, "gridWidth": 1e9}}]}

# The default figure: painted at once, into a PNG larger than 4 KiB.
DEFAULT = {}

# 2000 translucent markers each twice the size of the canvas: minutes of painting.
HUGE_MARKERS = {
    "figure": {"width": 4000, "height": 4000},
    "datasets": [{"name": "d", "schema": {"x": "number", "y": "number"}}],
    "panels": [{"layers": [{
        "type": "scatter", "dataset": "d", "mapping": {"x": {"field": "x"}, "y": {"field": "y"}},
        "style": {"markerSize": 8000, "fillColor": "#ff000080"},
    }]}],
}

SETUP = """
    import fcntl, os, stat, time
    import numpy as np
    from PIL import Image
    import _kestrin
    plot = _kestrin.plot({template!r}).set_default_font({font!r})
    # The markers' data; the other figures declare no dataset and ignore it.
    plot.with_data("d.x", np.linspace(0, 1, 2000)).with_data("d.y", np.linspace(0, 1, 2000))
    target = {target!r}
    """

# The target is a regular file that exists, one that does not, or a FIFO whose
# reader never reads (the write waits on it once the pipe's 4 KiB are full).
TARGETS = {
    "existing file": "open(target, 'wb').write(b'kept')",
    "missing file": "",
    "stuck reader": "os.mkfifo(target); reader = os.open(target, os.O_RDONLY | os.O_NONBLOCK); "
                    "fcntl.fcntl(reader, fcntl.F_SETPIPE_SZ, 4096)",
}

# After the interrupt the target is as it was, and the Plot, made quick to
# paint by one edit, renders again.
AFTERWARDS = """
    kept = not os.path.exists(target) or stat.S_ISFIFO(os.stat(target).st_mode) or open(target, "rb").read() == b"kept"
    print("kept" if kept else "touched", flush=True)
    plot{edit}.write_png(target + ".again")
    print(Image.open(target + ".again").size, flush=True)
    """


def interrupt_child(code, delay=0.3):
    """Runs code in a child and sends it SIGINT `delay` seconds after it prints
    "ready". Returns its other lines, and the seconds from the signal to the
    monotonic time (one clock for both processes) that ends its first line."""
    child = subprocess.Popen([sys.executable, "-c", textwrap.dedent(code)], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "ready\n", child.stderr.read()
        time.sleep(delay)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        out, errors = child.communicate(timeout=60)
    finally:
        child.kill()
        child.wait()
    assert child.returncode == 0, errors
    lines = out.splitlines()
    first, _, caught = lines[0].partition(" ")
    return [first] + lines[1:], float(caught or "inf") - sent


@pytest.mark.parametrize(
    "template, target, edit, size",
    [
        (WIDE_GRID, "existing file", '.set("panels[0].xAxis.tickCount", 5)', (1600, 1200)),
        (HUGE_MARKERS, "missing file", '.set("panels[0].layers[0].style.markerSize", 6.0)', (4000, 4000)),
        (DEFAULT, "stuck reader", "", (1200, 800)),
    ],
    ids=["wide grid lines, existing file", "huge markers, missing file", "stuck reader"],
)
def test_ctrl_c_abandons_write_png_and_leaves_the_target_alone(tmp_path, template, target, edit, size, font):
    template_path = tmp_path / "figure.json"
    template_path.write_text(json.dumps(template))
    code = SETUP.format(template=str(template_path), font=font, target=str(tmp_path / "out.png")) + f"""
    {TARGETS[target]}
    print("ready", flush=True)
    try:
        plot.write_png(target)
        print("finished", flush=True)
    except KeyboardInterrupt:
        print("KeyboardInterrupt", time.monotonic(), flush=True)
    """ + AFTERWARDS.format(edit=edit)
    lines, waited = interrupt_child(code)
    assert lines == ["KeyboardInterrupt", "kept", str(size)]
    # Within a fraction of a second in fact, where the whole render would take
    # minutes, or never end.
    assert waited < 2


def test_the_handlers_own_exception_abandons_get_commands_before_the_dictionaries_are_built(tmp_path, font):
    template_path = tmp_path / "figure.json"
    template_path.write_text(json.dumps(HUGE_MARKERS))
    # 300,000 points make some 30 MB of tuples. The alarm rings while the draw
    # list is built or early in the dictionaries: once abandoned, the conversion
    # has allocated a small part of them.
    code = f"""
    import signal, tracemalloc
    import numpy as np
    import _kestrin

    class Abandoned(Exception):
        pass

    def abandon(signum, frame):
        raise Abandoned()

    plot = _kestrin.plot({str(template_path)!r}).set_default_font({font!r})
    plot.with_data("d.x", np.linspace(0, 1, 300_000)).with_data("d.y", np.linspace(1, 0, 300_000))
    tracemalloc.start()
    whole = plot.get_commands()
    whole_size = tracemalloc.get_traced_memory()[0]
    tracemalloc.reset_peak()
    signal.signal(signal.SIGALRM, abandon)
    signal.setitimer(signal.ITIMER_REAL, 0.01)
    try:
        plot.get_commands()
        print("finished")
    except Abandoned:
        print("Abandoned")
    print(tracemalloc.get_traced_memory()[1] - whole_size < whole_size // 4)
    print(plot.get_commands() == whole)
    """
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == ["Abandoned", "True", "True"]


def test_a_handler_that_drops_the_default_font_leaves_the_render_its_engine(tmp_path, font):
    # Thousands of tick labels: text painted over a few tenths of a second,
    # while a handler every 2 ms replaces the default font with one that fails
    # to load, which leaves the Plot without any.
    template_path = tmp_path / "figure.json"
    template_path.write_text(json.dumps({"figure": {"width": 1600, "height": 1200},
                                         "panels": [{"xAxis": {"tickCount": 3000}, "yAxis": {"tickCount": 3000}}]}))
    code = f"""
    import signal
    import _kestrin

    plot = _kestrin.plot({str(template_path)!r}).set_default_font({font!r})
    plot.write_png({str(tmp_path / "quiet.png")!r})
    calls = 0

    def drop_font(signum, frame):
        global calls
        calls += 1
        try:
            plot.set_default_font({str(tmp_path / "missing.ttf")!r})
        except RuntimeError:
            pass

    signal.signal(signal.SIGALRM, drop_font)
    signal.setitimer(signal.ITIMER_REAL, 0.002, 0.002)
    plot.write_png({str(tmp_path / "handled.png")!r})
    during = calls
    signal.setitimer(signal.ITIMER_REAL, 0)
    print(during >= 3)
    try:
        plot.write_png({str(tmp_path / "handled.png")!r})
    except ValueError as e:
        print(e)
    """
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        "True", "write_png() requires a default font in Python; call set_default_font(path_to_ttf) first"]
    assert (tmp_path / "handled.png").read_bytes() == (tmp_path / "quiet.png").read_bytes()


def test_a_handler_that_walks_the_collectors_objects_never_meets_a_list_being_filled(tmp_path, font):
    # 5 ms after it last ran, the handler reads every long list the collector
    # knows of: a list of 300,000 points is filled over several such runs, and
    # its empty slots would crash the reader.
    template_path = tmp_path / "figure.json"
    template_path.write_text(json.dumps(HUGE_MARKERS))
    code = f"""
    import gc, signal
    import numpy as np
    import _kestrin

    plot = _kestrin.plot({str(template_path)!r}).set_default_font({font!r})
    plot.with_data("d.x", np.linspace(0, 1, 300_000)).with_data("d.y", np.linspace(1, 0, 300_000))
    whole = plot.get_commands()
    calls = 0

    def read_every_list(signum, frame):
        global calls
        calls += 1
        for found in gc.get_objects():
            if type(found) is list and len(found) > 1000:
                sum(1 for item in found)
        signal.setitimer(signal.ITIMER_REAL, 0.005)

    signal.signal(signal.SIGALRM, read_every_list)
    signal.setitimer(signal.ITIMER_REAL, 0.005)
    again = plot.get_commands()
    during = calls  # one run may come as the call returns
    signal.signal(signal.SIGALRM, signal.SIG_IGN)
    print(during >= 2, again == whole)
    """
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == ["True True"]
