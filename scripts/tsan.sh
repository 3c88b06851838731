#!/usr/bin/env bash
# Builds the analyzer's and the summarizer's tests and the quillet program
# under ThreadSanitizer in build-tsan/ and runs the concurrency tests (those
# named Concurrency*, and `quillet summarize -j`): one model shared by several
# threads. Any race report fails the run.
#   scripts/tsan.sh
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-tsan
flags="-fsanitize=thread -fno-omit-frame-pointer -g"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  >/dev/null
cmake --build "$dir" --target lexora_api_tests pipeline_tests quillet_cli_tests quillet_cli -j2
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  ctest --test-dir "$dir" -R '^Concurrency|WorkersKeepInputOrder' --output-on-failure --no-tests=error
