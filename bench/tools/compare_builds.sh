#!/bin/bash
# Compares the outputs of two builds of quillet byte for byte, for changes that
# must leave every result as it was (speed work, refactoring).
#
#   bench/tools/compare_builds.sh OLD_QUILLET NEW_QUILLET [EXTRA_FILE...]
#
# The corpus: samples/, bench/segmentation/raw.txt, the golden pipeline documents
# (../shared/golden/pipeline, when present), ~2 MB of news-like Chinese text from
# bench/lexora/news_text.py in UTF-8 and in GBK, English and mixed text, text with
# characters GBK lacks, bad UTF-8 and GBK bytes, CRLF line ends and very long lines,
# an empty file, and any EXTRA_FILEs. Each is run through `segment` (both output
# encodings) and `summarize` (human, json and raw, in the default and the design
# mode); the outputs and exit codes must be equal. Prints one line per difference
# and a closing "N passed, N failed" line; exits 1 when anything differs.
#
# A copy of a build to compare with later must bring its own libraries: the
# built program looks in the build tree's lib/ first. Copy bin/, lib/ and
# share/ and give the copy a wrapper as OLD_QUILLET:
#   #!/bin/sh
#   LD_LIBRARY_PATH=/path/to/copy/lib exec /path/to/copy/bin/quillet "$@"
set -u
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus="$work/corpus"
mkdir -p "$corpus" "$work/old" "$work/new"

cp "$root"/samples/* "$corpus/"
cp "$root/bench/segmentation/raw.txt" "$corpus/raw.txt"
golden="$root/../shared/golden/pipeline"
[ -d "$golden" ] || golden=/work/shared/golden/pipeline
if [ -d "$golden" ]; then
  for f in "$golden"/*.htm "$golden"/*.txt; do
    [ -e "$f" ] && cp "$f" "$corpus/golden_$(basename "$f")"
  done
fi
for f in "$@"; do cp "$f" "$corpus/extra_$(basename "$f")"; done

python3 - "$root" "$corpus" <<'EOF'
import os, random, sys
root, corpus = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(root, "bench", "lexora"))
import news_text
news = news_text.news_text(2_000_000)
open(os.path.join(corpus, "news2m.txt"), "w", encoding="utf-8").write(news)
open(os.path.join(corpus, "news2m_gbk.txt"), "wb").write(news.encode("gbk", errors="replace"))
small = news_text.news_text(60_000, seed=5)
open(os.path.join(corpus, "news_crlf.txt"), "wb").write(small.replace("\n", "\r\n").encode("utf-8"))
# One long line of about 200 KB (no line ends), and one without sentence ends.
open(os.path.join(corpus, "long_line.txt"), "w", encoding="utf-8").write(small.replace("\n", "") * 3)
open(os.path.join(corpus, "no_stops.txt"), "w", encoding="utf-8").write(
    "".join(ch for ch in small if ch not in "。！？，、；：\n　") + "\n")
rng = random.Random(3)
english_words = ("the city council approved a new plan for public transport on Monday and "
                 "officials said buses would run every ten minutes while the Railway Station "
                 "gets 2,500 new parking spaces costing $3.5 million by 2026 because riders "
                 "asked for cleaner faster trains running running studies studied").split()
lines = []
for _ in range(3000):
    words = [rng.choice(english_words) for _ in range(rng.randint(6, 20))]
    words[0] = words[0].capitalize()
    lines.append(" ".join(words) + rng.choice([".", "!", "?", ";"]))
open(os.path.join(corpus, "english.txt"), "w", encoding="utf-8").write("\n".join(lines) + "\n")
mixed = []
cn = news_text.source_sentences()
for i in range(2000):
    mixed.append(rng.choice(cn) + " " + " ".join(rng.choice(english_words) for _ in range(5)) +
                 " ＡＢＣ１２３ 3.14% ２００５年 十二月份 1998年 -5 —10 ..12 。。")
open(os.path.join(corpus, "mixed.txt"), "w", encoding="utf-8").write("\n".join(mixed) + "\n")
odd = ("表情😀符号€和欧元€，全角　空格\t制表\x00零字节 ・ ♪ 𠀀 囍 é à ß Ω Ж\n"
       "ｆｕｌｌｗｉｄｔｈ ＡＢＣ and ABC MiXeD CaSe Words\n") * 200
data = odd.encode("utf-8")
data += b"bad \xff\xfe utf8 \xe4\xb8 cut \xc3 here\n" * 50 + "末尾".encode("utf-8") + b"\xe4\xb8"
open(os.path.join(corpus, "odd_utf8.txt"), "wb").write(data)
gbk = ("中文\x80欧元 \xa1\xa1全角 ".encode("latin-1") if False else
       "中文 全角 ".encode("gbk")) + b"\x80\x81\x20\xfe\xff lone lead \xb0\n" * 100 + b"\xb0"
open(os.path.join(corpus, "odd_gbk.txt"), "wb").write(gbk)
page = ("<html><head><meta charset=\"utf-8\"><title>城市 News</title></head><body><p>" +
        "</p><p>".join(small.splitlines()[:40]) + "&#20013;&#x6587; &amp; &#128512;</p></body></html>")
open(os.path.join(corpus, "page_utf8.html"), "w", encoding="utf-8").write(page)
open(os.path.join(corpus, "empty.txt"), "w").close()
EOF

pass=0
fail=0
compare() {  # name, then the command's arguments after the program; input from $stdin
  local name=$1
  shift
  "$old" "$@" < "${stdin:-/dev/null}" > "$work/old/out" 2> /dev/null
  local old_rc=$?
  "$new" "$@" < "${stdin:-/dev/null}" > "$work/new/out" 2> /dev/null
  local new_rc=$?
  if [ "$old_rc" = "$new_rc" ] && cmp -s "$work/old/out" "$work/new/out"; then
    pass=$((pass + 1))
  else
    fail=$((fail + 1))
    echo "DIFFERS: $name (exit $old_rc vs $new_rc): quillet $*"
  fi
}

for f in "$corpus"/*; do
  b=$(basename "$f")
  compare "$b segment" segment "$f"
  compare "$b segment gbk" segment --output-encoding gbk "$f"
  for mode in "" --design; do
    for format in human json raw; do
      compare "$b summarize $format $mode" summarize --format "$format" $mode "$f"
    done
  done
done
# Several documents in one run, and standard input.
compare "all json" summarize --format json "$corpus"/*
compare "all json jobs" summarize --format json -j 2 "$corpus"/*
stdin="$corpus/news_crlf.txt" compare "stdin segment" segment -
echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
