#!/usr/bin/env bash
# The Python package's tests under ctest: installs the package into a venv in
# the build tree, as the README's Python section does, and runs pytest there
# from the repository root.
#   python/ctest.sh BUILD_FOLDER --install      only install (the tests' set-up)
#   python/ctest.sh BUILD_FOLDER --installed PYTEST_ARGS...
#                                               run pytest on the installed package
#   python/ctest.sh BUILD_FOLDER PYTEST_ARGS... install, then run pytest
# Installing replaces the package's files, so tests that run side by side share
# one install made before them (ctest's set-up test), never one each.
# Exits 77 (skipped) when Debian's Python packages for it are missing.
set -euo pipefail
build="$1"
shift
root="$(cd "$(dirname "$0")/.." && pwd)"
python=/usr/bin/python3
if ! "$python" -c "import pybind11, setuptools, wheel, pytest" 2>/dev/null; then
  echo "skipped: Debian's python3-pybind11, python3-setuptools, python3-wheel or python3-pytest is missing"
  exit 77
fi
mode=both
case "${1:-}" in
  --install) mode=install; shift ;;
  --installed) mode=test; shift ;;
esac
mkdir -p "$build"
if [ "$mode" != test ] || [ ! -x "$build/venv/bin/python" ]; then
  (
    flock 9  # one install at a time
    [ -x "$build/venv/bin/python" ] || "$python" -m venv --system-site-packages "$build/venv"
    QUILLET_BUILD_DIR="$build/setuptools" "$build/venv/bin/python" -m pip install --quiet \
      --no-build-isolation --no-index "$root/python"
  ) 9>"$build/install.lock"
fi
[ "$mode" = install ] && exit 0
cd "$root"
exec "$build/venv/bin/python" -m pytest -p no:cacheprovider -q "$@"
