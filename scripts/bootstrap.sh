#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian machine: system packages,
# a Python 3.12 virtual environment in .venv/ and the Python packages. Idempotent.
set -euo pipefail
cd "$(dirname "$0")/.."

apt_packages=(rapidjson-dev libstb-dev libisal-dev googletest libgtest-dev fonts-dejavu-core fonts-freefont-otf locales cmake g++)
missing=()
for p in "${apt_packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

# A comma-decimal locale, for the tests that show numbers read the same under it.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi

if [ ! -x .venv/bin/python ]; then
  py=""
  if command -v pyenv >/dev/null 2>&1; then
    py=$(ls -d "$(pyenv root)"/versions/3.12*/bin/python3 2>/dev/null | sort -V | tail -n 1 || true)
  fi
  [ -n "$py" ] || py=$(ls -d "$HOME"/.pyenv/versions/3.12*/bin/python3 2>/dev/null | sort -V | tail -n 1 || true)
  [ -n "$py" ] || py=$(command -v python3.12 || true)
  if [ -z "$py" ]; then echo "bootstrap: no Python 3.12 found" >&2; exit 1; fi
  "$py" -m venv .venv
  .venv/bin/python -m pip install -q --upgrade pip
fi

# Offline when .venv already holds what requirements-dev.txt asks for.
if ! .venv/bin/python scripts/requirements_met.py requirements-dev.txt; then
  .venv/bin/python -m pip install -q -r requirements-dev.txt
fi
