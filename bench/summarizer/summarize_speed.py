#!/usr/bin/python3
"""Speed and peak memory of `quillet summarize --format json` on large texts.

Inputs, made once into a scratch folder and the same on every run:
  zh10  about 10 MB of Chinese news-like text (UTF-8, bench/lexora/news_text.py)
  zh50  about 50 MB of the same kind
  en10  about 10 MB of English news-like text: the paragraphs of
        bench/abstracts/news_en.txt and bench/terms/abstracts_en.txt in a seeded
        random order, with their numbers redrawn
Each figure is the median of --runs runs: CPU time (user + system, start-up
included), characters a second and peak resident size. With --old, the two
programs alternate run by run and the ratio old / new of the medians is shown,
so that both see the same load.

  bench/summarizer/summarize_speed.py [--quillet build/bin/quillet] [--old OTHER]
      [--runs 3] [--inputs zh10,en10,zh50] [--scratch /tmp/quillet-summarize-speed]
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "bench", "lexora"))
import news_text  # noqa: E402


def english_paragraphs():
    paragraphs = []
    for name in ("abstracts/news_en.txt", "terms/abstracts_en.txt"):
        with open(os.path.join(ROOT, "bench", name), encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if len(line) < 80 or line.startswith(("#", "===", "title:", "summary:", "keys:")):
                    continue
                paragraphs.append(line.removeprefix("text:").strip())
    return paragraphs


def english_text(target_bytes, seed=17):
    rng = random.Random(seed)
    source = english_paragraphs()
    return news_text.paragraphs_text(target_bytes,
                                     lambda: news_text.redraw_numbers(rng.choice(source), rng))


INPUTS = {
    "zh10": lambda: news_text.news_text(10_000_000),
    "zh50": lambda: news_text.news_text(50_000_000),
    "en10": lambda: english_text(10_000_000),
}


def make_input(scratch, name):
    path = os.path.join(scratch, name + ".txt")
    if not os.path.exists(path):
        text = INPUTS[name]()
        with open(path + ".part", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(path + ".part", path)
    with open(path, encoding="utf-8") as f:
        chars = len(f.read())
    return path, chars


def run(program, path):
    """(CPU seconds, peak resident MB) of one summary."""
    with open(os.devnull, "wb") as null:
        p = subprocess.Popen([program, "summarize", "--format", "json", path], stdout=null)
        _, status, usage = os.wait4(p.pid, 0)
    if status != 0:
        sys.exit(f"{program} summarize {path} failed ({status})")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quillet", default=os.path.join(ROOT, "build", "bin", "quillet"))
    parser.add_argument("--old", help="another quillet program to compare with")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--inputs", default="zh10,en10,zh50")
    parser.add_argument("--scratch", default="/tmp/quillet-summarize-speed")
    opts = parser.parse_args()
    os.makedirs(opts.scratch, exist_ok=True)
    programs = [("new", opts.quillet)] + ([("old", opts.old)] if opts.old else [])
    print(f"load average before: {os.getloadavg()[0]:.2f}")
    print(f"{'input':6} {'program':4} {'MB':>6} {'CPU s':>7} {'M chars/s':>9} {'peak MB':>8} {'peak/size':>9}")
    medians = {}
    for name in opts.inputs.split(","):
        path, chars = make_input(opts.scratch, name)
        size_mb = os.path.getsize(path) / 1e6
        results = {label: [] for label, _ in programs}
        for _ in range(opts.runs):
            for label, program in programs:
                results[label].append(run(program, path))
        for label, _ in programs:
            cpu = statistics.median(r[0] for r in results[label])
            peak = statistics.median(r[1] for r in results[label])
            medians[(name, label)] = cpu
            print(f"{name:6} {label:4} {size_mb:6.1f} {cpu:7.2f} {chars / cpu / 1e6:9.2f} "
                  f"{peak:8.0f} {peak / size_mb:9.2f}")
        if opts.old:
            print(f"{name:6} old/new CPU ratio {medians[(name, 'old')] / medians[(name, 'new')]:.2f}x")
    if ("zh10", "new") in medians and ("zh50", "new") in medians:
        print(f"zh50 / zh10 CPU: {medians[('zh50', 'new')] / medians[('zh10', 'new')]:.2f} (goal at most 5.5)")
    print(f"load average after: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
