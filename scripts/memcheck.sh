#!/usr/bin/env bash
# Runs every test program once under valgrind's memcheck, in a build without
# sanitizers (build-memcheck/). Programs that the tests start (the quillet
# command) are checked too. Any invalid access, use of an undefined value or
# definite or indirect leak makes the script fail; logs: build-memcheck/memcheck/.
#   scripts/memcheck.sh [TEST-PROGRAM...]   default: every *_tests program
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${QUILLET_MEMCHECK_BUILD:-build-memcheck}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)"
mkdir -p "$dir/memcheck"
programs=("$@")
if ((${#programs[@]} == 0)); then
  for p in "$dir"/bin/*_tests; do programs+=("$(basename "$p")"); done
fi
failed=()
for name in "${programs[@]}"; do
  log="$dir/memcheck/$name.%p.log"
  echo "== $name"
  rm -f "$dir/memcheck/$name".*
  rc=0
  valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
       --suppressions=scripts/memcheck.supp \
       --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
       --trace-children=yes --trace-children-skip='*/sh,*/bash,*/env' \
       --log-file="$log" "$dir/bin/$name" --gtest_brief=1 >"$dir/memcheck/$name.out" 2>&1 || rc=$?
  if ((rc == 99)); then
    failed+=("$name")
    echo "!! $name: memory errors or leaks; see $dir/memcheck/$name.*.log"
  elif ((rc != 0)); then
    # Tests that wait for worker processes may time out under valgrind's slowdown.
    failed+=("$name")
    echo "!! $name: tests failed (exit $rc) under valgrind; see $dir/memcheck/$name.out"
  fi
  grep -h -E 'ERROR SUMMARY|definitely lost|indirectly lost' "$dir"/memcheck/"$name".*.log | sort | uniq -c || true
done
if ((${#failed[@]})); then
  echo "memcheck failed: ${failed[*]}"
  exit 1
fi
echo "memcheck: ${#programs[@]} test programs clean"
