#!/usr/bin/env bash
# Builds the C++ benchmarks (Release, Google Benchmark from Debian) in
# build/bench and runs each one; every benchmark prints its ratios.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! dpkg -s libbenchmark-dev >/dev/null 2>&1; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q libbenchmark-dev
fi

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKESTRIN_BUILD_BENCH=ON -DKESTRIN_BUILD_TESTS=OFF -DKESTRIN_BUILD_MODULE=OFF >/dev/null
cmake --build build/bench -j4
for source in bench/*.cpp; do
  name=$(basename "$source" .cpp)
  echo "== $name"
  "build/bench/$name" "$@"
done
