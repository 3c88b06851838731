"""Times the quillet package against jieba in one process, on the same text.

  quillet.cut        vs jieba.cut(HMM=False)         on 2 MB   goal >= 4x
  quillet.tag        vs jieba.posseg.cut             on 2 MB   goal >= 10x
  quillet.summarize  vs jieba.analyse.extract_tags   on 1 MB   goal >= 4x

Both sides return Python objects: the lists are built (list(jieba.cut(...))),
and jieba's one-time initialization is not counted. The text is the Chinese
sample documents and bench/terms/abstracts.txt, sentences shuffled with a
fixed seed and repeated to the size; --text FILE takes a UTF-8 file instead.
Each figure is the best of --runs runs in CPU time (user + system: the machine
may be shared), with wall time beside it.

jieba is a benchmark-only dependency, Debian's python3-jieba:

  apt-get install python3-jieba
  /usr/bin/python3 -m venv --system-site-packages .venv          # once, see the README
  .venv/bin/python -m pip install --no-build-isolation --no-index ./python
  .venv/bin/python bench/python/bench_vs_jieba.py [--runs 3] [--text FILE]

A benchmark, not a test: it prints the figures and the goals and exits 0.
"""
import argparse
import html
import os
import random
import re
import resource
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def default_text():
    """The Chinese samples and abstracts as plain text, one sentence a line."""
    parts = []
    with open(os.path.join(ROOT, "samples", "tea.txt"), encoding="utf-8") as f:
        parts.append(f.read())
    with open(os.path.join(ROOT, "samples", "water.htm"), encoding="gbk") as f:
        parts.append(html.unescape(re.sub(r"<[^>]*>", "", f.read())))
    with open(os.path.join(ROOT, "bench", "terms", "abstracts.txt"), encoding="utf-8") as f:
        parts.append("\n".join(line for line in f if not line.startswith(("#", "title:", "keywords:"))))
    sentences = [s + "。" for s in re.split(r"[。\n]", "".join(parts)) if s.strip()]
    random.Random(7).shuffle(sentences)
    return "\n".join(sentences) + "\n"


def sized(unit, megabytes):
    """unit repeated, then cut at a line end, to about megabytes of UTF-8."""
    want = int(megabytes * 1e6)
    text = unit * (want // len(unit.encode("utf-8")) + 1)
    cut = len(text.encode("utf-8")[:want].decode("utf-8", "ignore"))
    end = text.rfind("\n", 0, cut)
    return text[:end + 1 if end > 0 else cut]


def cpu():
    r = resource.getrusage(resource.RUSAGE_SELF)
    return r.ru_utime + r.ru_stime


def best(runs, fn):
    """(cpu, wall) minima over runs of fn."""
    results = []
    for _ in range(runs):
        c0, w0 = cpu(), time.perf_counter()
        fn()
        results.append((cpu() - c0, time.perf_counter() - w0))
    return min(c for c, _ in results), min(w for _, w in results)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--text", help="a UTF-8 text file to use instead of the samples")
    opts = parser.parse_args()
    try:
        import quillet
    except ImportError:
        sys.exit("quillet is not installed in this Python: see the README's Python section")
    try:
        import jieba
        import jieba.analyse
        import jieba.posseg
    except ImportError:
        sys.exit("jieba is missing: apt-get install python3-jieba (and use a venv with --system-site-packages)")
    jieba.setLogLevel(60)

    if opts.text:
        with open(opts.text, encoding="utf-8") as f:
            unit = f.read()
    else:
        unit = default_text()
    text2 = sized(unit, 2)
    text1 = sized(unit, 1)
    print(f"text: {len(text2.encode('utf-8')) / 1e6:.2f} MB and {len(text1.encode('utf-8')) / 1e6:.2f} MB UTF-8 "
          f"({'from ' + opts.text if opts.text else 'the Chinese samples and abstracts'}); best of {opts.runs} runs")

    c0, w0 = cpu(), time.perf_counter()
    quillet.cut("中国")
    print(f"quillet: first call (model load) {time.perf_counter() - w0:.2f} s, not counted")
    c0 = cpu()
    jieba.initialize()
    jieba.posseg.dt.initialize()
    print(f"jieba: initialization {cpu() - c0:.2f} s CPU, not counted")

    q_words = quillet.cut(text2)
    j_words = [w for w in jieba.cut(text2, HMM=False) if w.strip()]
    print(f"words: quillet {len(q_words)}, jieba {len(j_words)} (without blanks)")

    rows = [
        ("cut, 2 MB", best(opts.runs, lambda: quillet.cut(text2)),
         best(opts.runs, lambda: list(jieba.cut(text2, HMM=False))), 4),
        ("tag, 2 MB", best(opts.runs, lambda: quillet.tag(text2)),
         best(opts.runs, lambda: [(p.word, p.flag) for p in jieba.posseg.cut(text2)]), 10),
        ("summarize vs extract_tags, 1 MB", best(opts.runs, lambda: quillet.summarize(text1)),
         best(opts.runs, lambda: jieba.analyse.extract_tags(text1, topK=20, withWeight=True)), 4),
    ]
    print()
    failed = []
    for name, q, j, goal in rows:
        ratio = j[0] / q[0] if q[0] > 0 else float("inf")
        print(f"{name:<32} quillet {q[0]:6.2f} s CPU ({q[1]:5.2f} s wall)   jieba {j[0]:6.2f} s CPU "
              f"({j[1]:5.2f} s wall)   {ratio:5.1f}x  goal >= {goal}x {'met' if ratio >= goal else 'NOT met'}")
        if ratio < goal:
            failed.append(name)
    print()
    print("all goals met" if not failed else "goals not met: " + ", ".join(failed))


if __name__ == "__main__":
    main()
