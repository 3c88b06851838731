#!/usr/bin/python3
"""Times `quillet segment` and `quillet summarize` against jieba on one large text.

jieba is Debian's python3-jieba: its precise cut (jieba.cut, cut_all=False) and its
keyword extraction (jieba.analyse.extract_tags). The text is the bundled Chinese
samples repeated to the size asked for, in UTF-8. Each timing is the best of
--runs runs; CPU time (user + system) is compared, since the machine may be shared,
and wall time is shown beside it. quillet's times include starting the program
and loading its dictionary; jieba's exclude its one-time initialization.

  bench/tools/cli_vs_jieba.py [--quillet build/bin/quillet] [--megabytes 4] [--runs 3]

This is a benchmark, not a test: it prints figures and the goals, and always
exits 0 once it has measured.
"""
import argparse
import html
import os
import re
import resource
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def sample_text():
    """The Chinese samples as plain UTF-8 text."""
    parts = []
    with open(os.path.join(ROOT, "samples", "tea.txt"), encoding="utf-8") as f:
        parts.append(f.read())
    with open(os.path.join(ROOT, "samples", "water.htm"), encoding="gbk") as f:
        page = re.sub(r"<[^>]*>", "", f.read())
        parts.append("\n".join(line for line in html.unescape(page).splitlines() if line.strip()) + "\n")
    return "".join(parts)


def child_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def self_cpu():
    r = resource.getrusage(resource.RUSAGE_SELF)
    return r.ru_utime + r.ru_stime


def best(runs, fn):
    """(cpu, wall) minima over runs of fn, which returns (cpu, wall)."""
    results = [fn() for _ in range(runs)]
    return min(c for c, _ in results), min(w for _, w in results)


def time_program(args):
    def once():
        c0, w0 = child_cpu(), time.perf_counter()
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        return child_cpu() - c0, time.perf_counter() - w0
    return once


def time_call(fn):
    def once():
        c0, w0 = self_cpu(), time.perf_counter()
        fn()
        return self_cpu() - c0, time.perf_counter() - w0
    return once


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quillet", default=os.path.join(ROOT, "build", "bin", "quillet"))
    parser.add_argument("--megabytes", type=float, default=4.0)
    parser.add_argument("--runs", type=int, default=3)
    opts = parser.parse_args()
    if not os.access(opts.quillet, os.X_OK):
        sys.exit(f"no program at {opts.quillet}: build it first (cmake --build build --target quillet_cli)")
    try:
        import jieba
        import jieba.analyse
    except ImportError:
        sys.exit("jieba is missing: apt-get install python3-jieba (and run this with /usr/bin/python3)")
    jieba.setLogLevel(60)

    unit = sample_text()
    copies = max(1, int(opts.megabytes * 1e6 / len(unit.encode("utf-8"))))
    text = unit * copies
    lines = text.split("\n")
    with tempfile.TemporaryDirectory(prefix="quillet-bench-") as tmp:
        path = os.path.join(tmp, "large.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        size_mb = os.path.getsize(path) / 1e6
        print(f"text: {size_mb:.2f} MB UTF-8, {len(lines)} lines ({copies} copies of the Chinese samples)")

        t0 = self_cpu()
        jieba.initialize()
        print(f"jieba initialization (not counted): {self_cpu() - t0:.2f} s CPU")

        seg_q = best(opts.runs, time_program([opts.quillet, "segment", path]))
        seg_j = best(opts.runs, time_call(lambda: [list(jieba.cut(line)) for line in lines]))
        sum_q = best(opts.runs, time_program([opts.quillet, "summarize", "--format", "json", path]))
        sum_j = best(opts.runs, time_call(lambda: jieba.analyse.extract_tags(text, topK=20, withWeight=True)))

    def row(name, q, j, goal):
        ratio = j[0] / q[0] if q[0] > 0 else float("inf")
        print(f"{name:<42} quillet {q[0]:6.2f} s CPU ({q[1]:5.2f} s wall)   "
              f"jieba {j[0]:6.2f} s CPU ({j[1]:5.2f} s wall)   ratio {ratio:5.2f}x  (goal {goal})")
        return ratio

    print()
    r1 = row("segment vs jieba precise cut", seg_q, seg_j, ">= 3x")
    r2 = row("summarize vs jieba extract_tags alone", sum_q, sum_j, "> 1x")
    print()
    print(f"segmentation: {size_mb / seg_q[0]:.2f} MB/s CPU; goal {'met' if r1 >= 3 else 'NOT met'}")
    print(f"summarizing:  {size_mb / sum_q[0]:.2f} MB/s CPU; goal {'met' if r2 > 1 else 'NOT met'}")


if __name__ == "__main__":
    main()
