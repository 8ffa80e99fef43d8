"""Inputs that would crash the process if a guard failed run in a child process,
so a crash fails one test instead of the whole suite."""

import json
import os
import re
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


def test_a_fifo_without_a_reader_is_refused_instead_of_waiting_for_one(tmp_path, font):
    (tmp_path / "empty.json").write_text("{}")
    fifo = tmp_path / "fifo.png"
    os.mkfifo(fifo)
    out = run_child(
        f"""
        import _kestrin
        plot = _kestrin.plot({str(tmp_path / "empty.json")!r}).set_default_font({font!r})
        try:
            plot.write_png({str(fifo)!r})
        except RuntimeError as e:
            print(e)
        """
    )
    assert out == f"CpuRenderer::writePng: failed to write '{fifo}'"


def test_a_deep_path_builds_a_deep_document_that_is_released_without_recursing(tmp_path):
    (tmp_path / "empty.json").write_text("{}")
    out = run_child(
        f"""
        import _kestrin
        plot = _kestrin.plot({str(tmp_path / "empty.json")!r})
        plot.set(".".join(["a[0]"] * 512), 1)
        plot.set_json_raw(".".join(["b"] * 512), "[" * 512 + "]" * 512)
        del plot
        print("released")
        """
    )
    assert out == "released"


@pytest.mark.address_space_limit
@pytest.mark.parametrize(
    "call, message",
    [
        ("plot.set(path, 1)", "set: property path is deeper than 512 levels"),
        ("plot.set_json_raw(path, '1')", "setJsonRaw: property path is deeper than 512 levels"),
    ],
    ids=["set", "set_json_raw"],
)
def test_a_path_of_millions_of_levels_is_refused(tmp_path, call, message):
    # At about 500 bytes a level, the 10 MB path once took gigabytes.
    (tmp_path / "empty.json").write_text("{}")
    out = run_limited(
        f"""
        import _kestrin
        plot = _kestrin.plot({str(tmp_path / "empty.json")!r})
        path = ".".join(["a"] * 5_000_000)
        try:
            {call}
        except ValueError as e:
            print(e)
        """,
        memory_bytes=512 << 20,
    )
    assert out == message


def run_limited(code, cpu_seconds=60, memory_bytes=1 << 30):
    """Runs code in a child held to the given CPU time and address space."""
    limits = f"""
        import resource
        resource.setrlimit(resource.RLIMIT_CPU, ({cpu_seconds}, {cpu_seconds}))
        resource.setrlimit(resource.RLIMIT_AS, ({memory_bytes}, {memory_bytes}))
        """
    return run_child(textwrap.dedent(limits) + textwrap.dedent(code))


@pytest.mark.address_space_limit
def test_completing_an_object_of_many_keys_takes_linear_time():
    # Searched member by member, 400,000 keys took minutes; the child has 20 s of CPU.
    out = run_limited(
        """
        import json
        import _kestrin
        text = json.dumps({f"k{i}": i for i in range(400000)})
        completed = json.loads(_kestrin.get_complete_json(text, pretty=False))
        print(len(completed), completed["k399999"])
        """,
        cpu_seconds=20,
    )
    assert out == f"{400000 + 6} 399999"


@pytest.mark.address_space_limit
def test_a_repeated_list_name_cannot_slip_past_the_record_limit():
    # The merge keeps the last "layers": counted by the first, 3 MB of input became gigabytes.
    out = run_limited(
        """
        import _kestrin
        text = '{"panels":[{"layers":[],"layers":[' + ",".join(["{}"] * 1000000) + ']}]}'
        try:
            _kestrin.get_complete_json(text)
        except RuntimeError as e:
            print(e)
        """,
        memory_bytes=512 << 20,
    )
    assert out == "normalizeTemplate: 'panels[0].layers' takes the template past 4096 panels, layers, legends and legend elements"


@pytest.mark.address_space_limit
@pytest.mark.parametrize(
    "call",
    [
        "_kestrin.get_complete_json(BIG)",
        "plot.set_json_raw('a', BIG)",
        "plot.set_json_raw('a', '[1]'); plot.set_json_raw('a[0]', BIG)",
    ],
    ids=["get_complete_json", "set_json_raw", "set_json_raw into an array"],
)
def test_running_out_of_memory_in_a_json_document_raises_memory_error(tmp_path, call):
    (tmp_path / "empty.json").write_text("{}")
    # 20 million numbers take 320 MB as values, more than the child may map.
    out = run_limited(
        f"""
        import _kestrin
        plot = _kestrin.plot({str(tmp_path / "empty.json")!r})
        BIG = "[" + "1," * 20_000_000 + "1]"
        try:
            {call}
        except MemoryError:
            print("MemoryError")
        del BIG
        plot.set("figure.width", 640).set_json_raw("figure.title", '{{"text": "still usable"}}')
        print('"width":5' in _kestrin.get_complete_json('{{"figure": {{"width": 5}}}}', False))
        """,
        memory_bytes=400 << 20,
    )
    assert out.splitlines() == ["MemoryError", "True"]


@pytest.mark.address_space_limit
def test_running_out_of_memory_in_get_commands_raises_memory_error_and_the_plot_recovers(tmp_path, font):
    # A million points: the draw list takes some tens of megabytes, its
    # dictionaries over a hundred. The allowances, shares of what the
    # dictionaries took the first time, run out in different places: in the
    # draw list, and in the lists, tuples and floats of the dictionaries.
    template = {"datasets": [{"name": "d", "schema": {"x": "number", "y": "number"}}],
                "panels": [{"layers": [{"type": "scatter", "dataset": "d",
                                        "mapping": {"x": {"field": "x"}, "y": {"field": "y"}}}]}]}
    path = tmp_path / "scatter.json"
    path.write_text(json.dumps(template))
    out = run_limited(
        f"""
        import resource
        import numpy as np
        import _kestrin

        def in_use():
            return int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()

        plot = _kestrin.plot({str(path)!r}).set_default_font({font!r})
        plot.with_data("d.x", np.linspace(0, 1, 1_000_000)).with_data("d.y", np.linspace(1, 0, 1_000_000))
        before = in_use()
        whole = plot.get_commands()
        size = in_use() - before
        _, ceiling = resource.getrlimit(resource.RLIMIT_AS)
        for share in (0, 1 / 64, 1 / 32, 1 / 16, 1 / 8, 1 / 4, 1 / 2, 3 / 4):
            resource.setrlimit(resource.RLIMIT_AS, (in_use() + int(share * size), ceiling))
            try:
                plot.get_commands()
                print("no error")
            except MemoryError as e:
                print(f"MemoryError {{e}}".strip())  # std::bad_alloc from the draw list; Python's own has no message
            resource.setrlimit(resource.RLIMIT_AS, (ceiling, ceiling))
            print(plot.get_commands() == whole)
        """,
        memory_bytes=2 << 30,
    )
    lines = out.splitlines()
    assert lines[1::2] == ["True"] * 8
    assert set(lines[::2]) == {"MemoryError std::bad_alloc", "MemoryError"}


@pytest.mark.address_space_limit
def test_a_numpy_conversion_out_of_memory_raises_memory_error(tmp_path):
    (tmp_path / "empty.json").write_text("{}")
    out = run_limited(
        f"""
        import numpy as np
        import _kestrin
        plot = _kestrin.plot({str(tmp_path / "empty.json")!r})
        try:
            plot.with_data("d.x", np.broadcast_to(np.zeros(1), (2**40,)))
        except MemoryError:
            print("MemoryError")
        plot.with_data("d.x", np.zeros(3))
        print("usable")
        """
    )
    assert out.splitlines() == ["MemoryError", "usable"]


@pytest.mark.address_space_limit
@pytest.mark.parametrize("item", ["1.0", "'a'"], ids=["numbers", "strings"])
def test_a_lying_length_reserves_nothing_near_it(tmp_path, item):
    (tmp_path / "empty.json").write_text("{}")
    out = run_limited(
        f"""
        import numpy
        import _kestrin
        plot = _kestrin.plot({str(tmp_path / "empty.json")!r})

        class Lying:
            def __len__(self):
                return 2**31

            def __getitem__(self, index):
                if index >= 3:
                    raise IndexError("the real end")
                return {item}

        try:
            plot.with_data("d.x", Lying())
        except IndexError as e:
            print(e)
        """
    )
    assert out == "the real end"


@pytest.mark.address_space_limit
def test_ticks_repeated_over_thousands_of_panels_are_refused_before_any_is_drawn(tmp_path, font):
    # 2000 panels of 10,000 ticks each: within every axis's own cap, 20 million lines and labels in all.
    template = {"layout": {"rows": 40, "cols": 50}, "panels": [{"xAxis": {"tickCount": 10000}}] * 2000}
    path = tmp_path / "ticks.json"
    path.write_text(json.dumps(template))
    out = run_limited(
        f"""
        import _kestrin
        plot = _kestrin.plot({str(path)!r}).set_default_font({font!r})
        try:
            plot.get_commands()
        except RuntimeError as e:
            print(e)
        """,
        cpu_seconds=20,
        memory_bytes=1 << 30,
    )
    assert re.fullmatch(r"resolvePlotIR: ticks across the figure must be <= 200000 at 'panels\[\d+\]\.xAxis\.tickCount'", out)
