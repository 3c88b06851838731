#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers) and runs each for a while on its seed corpus.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   default: 60 seconds, every target
#   scripts/fuzz.sh --merge [TARGET...]      adds to fuzz/corpus/<target>/ the
#     inputs found in build-fuzz/corpus/<target>/ that reach code the seeds do
#     not (libFuzzer's merge; the seeds are kept as they are), for committing;
#     data_files_fuzzer's inputs are whole dictionaries, so merge it sparingly
# New inputs go to build-fuzz/corpus/<target>/ (kept between runs; the seeds in
# fuzz/corpus/<target>/ are only read). A crash, leak, sanitizer report or an
# input slower than the per-input timeout stops that target, leaves the input
# in build-fuzz/artifacts/ and makes the script fail after the other targets.
# fuzz/<target>.dict, where present, lists tokens that the reader knows.
set -euo pipefail
cd "$(dirname "$0")/.."
merge=0
if [ "${1:-}" = --merge ]; then
  merge=1
  shift
fi
seconds=60
if ((!merge)); then
  seconds=${1:-60}
  shift || true
fi
dir=${QUILLET_FUZZ_BUILD:-build-fuzz}
all=(analyzer_fuzzer data_files_fuzzer html_pipeline_fuzzer text_pipeline_fuzzer
     stop_words_fuzzer cli_input_fuzzer)
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLET_BUILD_FUZZ=ON -DQUILLET_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"

# Longest input and the time one input may take. Every reader works in
# n log n or better, so an input of max_len bytes taking seconds is a finding.
max_len() {
  case $1 in
    data_files_fuzzer) echo 262144 ;;   # the seed dictionary is 150 KB
    stop_words_fuzzer) echo 16384 ;;
    *) echo 65536 ;;
  esac
}

failed=()
mkdir -p "$dir/artifacts" "$dir/logs"
if ((merge)); then
  for t in "${targets[@]}"; do
    before=$(ls "fuzz/corpus/$t" | wc -l)
    mkdir -p "$dir/corpus/$t"
    "$dir/fuzz/$t" -merge=1 -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$t")" \
      "fuzz/corpus/$t" "$dir/corpus/$t" >"$dir/logs/$t.merge.log" 2>&1
    echo "$t: $before -> $(ls "fuzz/corpus/$t" | wc -l) seeds"
  done
  exit 0
fi
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t"
  log="$dir/logs/$t.log"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  echo "== $t: ${seconds}s"
  if ASAN_OPTIONS=detect_leaks=1 \
     UBSAN_OPTIONS=print_stacktrace=1 \
     "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len="$(max_len "$t")" -print_final_stats=1 "${dict[@]}" \
       -artifact_prefix="$dir/artifacts/$t-" \
       "$dir/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log" || true
  else
    echo "!! $t found a problem; see $log and $dir/artifacts/"
    grep -E 'ERROR|SUMMARY|CHECK failed|runtime error' "$log" | head -5 || true
    failed+=("$t")
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets ran ${seconds}s each with no finding"
