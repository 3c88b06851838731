#!/usr/bin/env bash
# Installs the Debian packages that building and testing need (through sudo
# when not run as root), the Python package's among them, and the npm package
# of the browser test.
# What is already present is not fetched again.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libcpp-httplib-dev
  # quillet serve: Boost.Beast (header-only); bench/serve: wrk
  libboost-dev wrk
  # scripts/fuzz.sh: clang with its libFuzzer and sanitizer runtimes;
  # scripts/memcheck.sh: valgrind
  clang libclang-rt-14-dev valgrind
  # tests/browser: headless Chromium, and a CJK font for its screenshots
  chromium fonts-wqy-zenhei
  # python/: the extension module, its tests, and quillet.dask
  python3-dev python3-venv python3-pybind11 pybind11-dev python3-setuptools python3-wheel
  python3-pytest python3-dask python3-distributed
)
command -v npm >/dev/null || packages+=(nodejs npm)  # tests/browser runs npm ci
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# tests/browser: playwright-core, owned by the user who runs the tests (not by
# root when this script was started with sudo).
browser="$(cd "$(dirname "$0")/.." && pwd)/tests/browser"
if [ ! -d "$browser/node_modules" ]; then
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    (cd "$browser" && sudo -u "$SUDO_USER" npm ci --no-audit --no-fund)
  else
    (cd "$browser" && npm ci --no-audit --no-fund)
  fi
fi
