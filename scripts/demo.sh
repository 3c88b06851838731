#!/usr/bin/env bash
# Builds the quillet program and runs it on the bundled sample documents:
# a report for people, JSON for scripts, and the analyzer's word/tag output.
#   scripts/demo.sh             Release build in build/
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quillet_cli >/dev/null
quillet=build/bin/quillet

run() {
  printf '\n$ quillet %s\n' "$*"
  "$quillet" "$@"
}

run summarize samples/tea.txt samples/bicycle.html
run summarize --format json samples/water.htm
echo '我们在杭州的茶园里学习绿茶的加工方法。' > build/demo-sentence.txt
run segment build/demo-sentence.txt
