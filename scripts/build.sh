#!/usr/bin/env bash
# Builds and installs the _kestrin module into .venv through scikit-build-core.
# Extra arguments go to pip, e.g. -C cmake.define.KESTRIN_WERROR=ON. The build
# uses .venv's packages, which must meet pyproject.toml's build requirements.
set -euo pipefail
cd "$(dirname "$0")/.."
.venv/bin/python -m pip install -q --no-build-isolation --check-build-dependencies "$@" .
