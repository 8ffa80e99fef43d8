#!/usr/bin/env bash
# Runs every test: the C++ suite (plain and under ASan+UBSan) through CTest,
# then the Python suite through pytest against the installed module.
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

for variant in plain asan; do
  dir="build/tests-$variant"
  sanitize=OFF; flags=""
  [ "$variant" = asan ] && sanitize=ON && flags=$asan_flags
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_BUILD_TESTS=ON -DKESTRIN_WERROR=ON \
    -DKESTRIN_BUILD_MODULE=OFF -DKESTRIN_SANITIZE=$sanitize -DCMAKE_CXX_FLAGS="$flags" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== C++ tests ($variant${flags:+ $flags})"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

echo "== Python tests"
.venv/bin/python -m pytest -q
