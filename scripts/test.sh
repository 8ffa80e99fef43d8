#!/usr/bin/env bash
# Runs every test: the C++ suite (plain and under ASan+UBSan) through CTest, the
# Python suite through pytest against the installed module and again against the
# module built under ASan+UBSan; and compiles the benchmarks without running them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
bash scripts/build.sh -C cmake.define.KESTRIN_WERROR=ON

export PATH="$PWD/.venv/bin:$PATH"
jobs=$(nproc)

# The sanitizer build also lets the compiler use FMA where the machine has it,
# so a contraction that changes a result fails a test.
cpu=" $(grep -m1 '^flags' /proc/cpuinfo) "
asan_flags=-march=x86-64-v3
for flag in avx avx2 bmi1 bmi2 f16c fma abm movbe xsave; do
  [[ $cpu == *" $flag "* ]] || asan_flags=""
done

# Google Benchmark is only for the benchmarks, never a dependency of the tests:
# they are compiled when it is installed.
bench=OFF
if dpkg -s libbenchmark-dev >/dev/null 2>&1; then
  bench=ON
else
  echo "== C++ benchmarks not compiled: Google Benchmark (libbenchmark-dev) is not installed"
fi

for variant in plain asan; do
  dir="build/tests-$variant"
  if [ "$variant" = plain ]; then
    flags=""
    options=(-DKESTRIN_SANITIZE=OFF -DKESTRIN_BUILD_MODULE=OFF -DKESTRIN_BUILD_BENCH=$bench)
  else
    # -O1 compiles in half the time of -O2; -fexpensive-optimizations keeps the pass
    # that fuses multiply-adds, which -O1 alone leaves out; -g1 keeps line numbers
    # in the sanitizer reports.
    flags=$asan_flags
    options=(-DKESTRIN_SANITIZE=ON -DKESTRIN_BUILD_MODULE=ON -DKESTRIN_BUILD_BENCH=OFF
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -fexpensive-optimizations -g1"
      -DPython_EXECUTABLE="$PWD/.venv/bin/python" -Dpybind11_DIR="$(python -m pybind11 --cmakedir)")
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_BUILD_TESTS=ON -DKESTRIN_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$flags" "${options[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== C++ tests ($variant${flags:+ $flags})"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

echo "== Python benchmarks (compiled, not run)"
python -m py_compile bench/*.py

echo "== Python tests"
python -m pytest -q

echo "== Python tests (ASan+UBSan module)"
# The interpreter is not instrumented: the runtimes come first, and CPython's
# own allocations live until exit, so leaks are not reported.
KESTRIN_SANITIZED=1 PYTHONPATH="$PWD/build/tests-asan" \
  LD_PRELOAD="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libubsan.so)" \
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  python -m pytest -q
