#!/usr/bin/env bash
# Batch throughput and memory of `quillet summarize` on 400 pages of about
# 30 kB each, made from the bundled samples and the golden pages (paragraphs
# in a different order on each page): wall time, pages per second and peak
# resident size with -j 1, 2 and 4 (median of RUNS runs each), and the
# ratios -j 2 / -j 1 (speed) and -j 4 / -j 1 (memory).
#   bench/summarizer/batch_bench.sh [QUILLET_PROGRAM]
# Needs GNU time (Debian package time). Not part of the tests.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
program="${1:-$root/build/bin/quillet}"
runs="${RUNS:-3}"
[ -x /usr/bin/time ] || { echo "GNU time is not installed (apt-get install time)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Paragraphs: the samples' lines and the golden pages' text, in UTF-8.
{
  sed 's/^[[:space:]　]*//' "$root/samples/tea.txt"
  iconv -f gbk -t utf-8 "$root/samples/water.htm" | sed 's/<[^>]*>//g'
  sed 's/<[^>]*>//g' "$root/samples/bicycle.html"
  for f in "$root"/tests/golden/pipeline/*.htm; do iconv -f gbk -t utf-8 -c "$f" | sed 's/<[^>]*>//g'; done
} | grep -v '^[[:space:]]*$' | sed 's:.*:<p>&</p>:' > "$work/paragraphs"
count=$(wc -l < "$work/paragraphs")
mkdir "$work/pages"
for i in $(seq 1 400); do
  page="$work/pages/page$i.html"
  printf '<html><head><meta charset="utf-8"><title>Page %d</title></head><body>\n' "$i" > "$page"
  start=$(( (i * 37) % count + 1 ))
  while [ "$(wc -c < "$page")" -lt 29000 ]; do
    { tail -n +"$start" "$work/paragraphs"; head -n "$start" "$work/paragraphs"; } 2>/dev/null | head -n 20 >> "$page" || true
    start=$(( start % count + 1 ))
  done
  printf '</body></html>\n' >> "$page"
done
echo "pages: 400, $(du -sb "$work/pages" | cut -f1) bytes; program: $program; load: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
declare -A wall rss
for j in 1 2 4; do
  : > "$work/wall" ; : > "$work/rss"
  for _ in $(seq 1 "$runs"); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$program" summarize -f json -j "$j" -o /dev/null "$work"/pages/*.html
    read -r w m < "$work/time"
    echo "$w" >> "$work/wall"; echo "$m" >> "$work/rss"
  done
  wall[$j]=$(median < "$work/wall"); rss[$j]=$(median < "$work/rss")
  awk -v j="$j" -v w="${wall[$j]}" -v m="${rss[$j]}" \
    'BEGIN {printf "-j %d: %.2f s, %.0f pages/s, peak RSS %.1f MB\n", j, w, 400 / w, m / 1024}'
done
awk -v a="${wall[1]}" -v b="${wall[2]}" -v m1="${rss[1]}" -v m4="${rss[4]}" \
  'BEGIN {printf "speed -j 2 / -j 1: %.2fx; peak RSS -j 4 / -j 1: %.2fx\n", a / b, m4 / m1}'
