#!/usr/bin/env bash
# Builds and installs the _kestrin module into .venv through scikit-build-core.
set -euo pipefail
cd "$(dirname "$0")/.."
.venv/bin/python -m pip install -q --no-build-isolation .
