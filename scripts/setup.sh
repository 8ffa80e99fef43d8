#!/usr/bin/env bash
# First command on a fresh machine: install everything, build, run the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
bash scripts/build.sh
.venv/bin/python examples/render_gallery.py
