#!/usr/bin/env bash
# Load benchmark of `quillet serve` with wrk: 64 connections for 30 seconds,
# each posting a 30 kB Chinese page to /api/summarize on loopback. Prints
# requests per second, the 99th-percentile latency and the errors; then, for
# comparison, the pages per second of `quillet summarize -j N` on 400 copies
# of the same page (N: the processors; COPIES=0 skips it).
# PAGES=N posts N distinct 30 kB pages of news-like text in turn instead
# (bench/lexora/news_text.py, one seed each): the analyzer's memory of
# recurring pieces then helps only as much as on distinct documents.
#   bench/serve/serve_bench.sh [QUILLET_PROGRAM] [extra serve options...]
# Needs wrk (Debian package wrk). Not part of the tests.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
program="${1:-$root/build/bin/quillet}"
shift || true
connections="${CONNECTIONS:-64}"
duration="${DURATION:-30s}"
threads="${THREADS:-4}"
copies="${COPIES:-400}"
pages="${PAGES:-0}"
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }
[ -x "$program" ] || { echo "no program at $program; build first" >&2; exit 1; }

work="$(mktemp -d)"
service_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A 30 kB Chinese page: the bundled Chinese samples as paragraphs, repeated.
page="$work/page.html"
block="$work/block.html"
{
  sed 's/^[[:space:]　]*//' "$root/samples/tea.txt" | grep -v '^$' | sed 's:.*:<p>&</p>:'
  iconv -f gbk -t utf-8 "$root/samples/water.htm" | grep '<p>'
} > "$block"
printf '<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>茶叶的种植与加工</title></head><body>\n' > "$page"
while [ "$(wc -c < "$page")" -lt 29000 ]; do cat "$block" >> "$page"; done
printf '</body></html>\n' >> "$page"
pages_dir=""
if [ "$pages" -gt 0 ]; then
  pages_dir="$work/pages"
  mkdir "$pages_dir"
  for i in $(seq 1 "$pages"); do
    python3 "$root/bench/lexora/news_text.py" "$work/text$i.txt" --megabytes 0.03 --seed "$i" > /dev/null
    {
      printf '<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>page %d</title></head><body>\n' "$i"
      grep -v '^$' "$work/text$i.txt" | sed 's:.*:<p>&</p>:'
      printf '</body></html>\n'
    } > "$pages_dir/page$i.html"
  done
fi

"$program" serve --port 0 "$@" > "$work/serve.out" 2>&1 &
service_pid=$!
url=""
for _ in $(seq 1 100); do
  url="$(grep -o 'http://[^ ]*/' "$work/serve.out" || true)"
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { cat "$work/serve.out" >&2; echo "the service did not start" >&2; exit 1; }
head -1 "$work/serve.out"
if [ -n "$pages_dir" ]; then
  echo "pages: $pages distinct, $(cat "$pages_dir"/*.html | wc -c) bytes in all;" \
    "wrk -t$threads -c$connections -d$duration --latency"
else
  echo "page: $(wc -c < "$page") bytes; wrk -t$threads -c$connections -d$duration --latency"
fi
curl -sf -H 'Content-Type: text/html; charset=utf-8' --data-binary @"$page" "${url}api/summarize" | head -c 300
echo
QUILLET_BENCH_PAGE="$page" QUILLET_BENCH_PAGES="$pages_dir" \
  wrk -t"$threads" -c"$connections" -d"$duration" --timeout 10s --latency \
  -s "$here/post_page.lua" "$url"

if [ "$copies" -gt 0 ]; then
  mkdir "$work/copies"
  for i in $(seq 1 "$copies"); do cp "$page" "$work/copies/page$i.html"; done
  jobs="$(nproc)"
  start=$(date +%s.%N)
  "$program" summarize -j "$jobs" --format json "$work"/copies/*.html > /dev/null
  end=$(date +%s.%N)
  awk -v n="$copies" -v s="$start" -v e="$end" -v j="$jobs" \
    'BEGIN { printf "quillet summarize -j %d, %d copies: %.1f pages/s\n", j, n, n / (e - s) }'
fi
