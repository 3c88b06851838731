#!/usr/bin/python3
"""Word segmentation score of `quillet segment` against a hand-segmented text.

Runs QUILLET segment on the raw text (one sentence a line) and compares its
words with the gold segmentation (the same lines, words separated by spaces)
by their character spans: a word counts as right when a gold word covers
exactly the same characters of the line. White space is not a character of
either side; Latin letters are compared without case (the analyzer lowers them).

    eval_segmentation.py QUILLET [--data DIR | --drive ROOT] [--raw F] [--gold F]
                         [--show N]

--data DIR   a folder with DoZezu.dic, lexical.ctx, Modify.txt and StopWord.dic;
             the script maps a temporary c:\\ root to it (QUILLET_DRIVE_C)
--drive ROOT use this c:\\ root as it is (QUILLET_DRIVE_C=ROOT)
Without either, the binary's default data are used.
Prints precision, recall and F1 of the words; exit status 1 on any mismatch
between the files or the output.
"""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA_SUBDIR = os.path.join("Program files", "Kovado", "Kovado toolbar", "data")


def spans(words):
    """Set of (start, end) character spans of words laid end to end."""
    out = set()
    at = 0
    for w in words:
        out.add((at, at + len(w)))
        at += len(w)
    return out


def gold_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.split() for line in f.read().splitlines()]


def output_words(line):
    """Words of one line of `quillet segment` output ("word/tag" items)."""
    words = []
    for item in line.split(" "):
        if not item:
            continue
        word, slash, _ = item.rpartition("/")
        words.append(word if slash else item)
    return words


def run_segment(quillet, raw, drive):
    env = dict(os.environ)
    if drive is not None:
        env["QUILLET_DRIVE_C"] = drive
    result = subprocess.run(
        [quillet, "segment", "--encoding", "utf-8", "--output-encoding", "utf-8", raw],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if result.returncode != 0:
        sys.exit("quillet segment failed (%d): %s" % (result.returncode,
                                                      result.stderr.decode("utf-8", "replace")))
    return result.stdout.decode("utf-8").splitlines()


def score(gold, system, show):
    right = gold_total = system_total = 0
    shown = 0
    for n, (g, s) in enumerate(zip(gold, system), start=1):
        if "".join(g).lower() != "".join(s).lower():
            sys.exit("line %d: the output's characters differ from the gold's:\n  %s\n  %s"
                     % (n, " ".join(g), " ".join(s)))
        gs, ss = spans(g), spans(s)
        right += len(gs & ss)
        gold_total += len(gs)
        system_total += len(ss)
        if gs != ss and shown < show:
            shown += 1
            print("%4d gold: %s\n     out:  %s" % (n, "  ".join(g), "  ".join(s)))
    precision = right / system_total if system_total else 0.0
    recall = right / gold_total if gold_total else 0.0
    f1 = 2 * precision * recall / (precision + recall) if precision + recall else 0.0
    return precision, recall, f1, right, gold_total, system_total


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("quillet", help="path of the quillet binary")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--data", help="folder holding the four data files")
    where.add_argument("--drive", help="c:\\ root (QUILLET_DRIVE_C)")
    parser.add_argument("--raw", default=os.path.join(HERE, "raw.txt"))
    parser.add_argument("--gold", default=os.path.join(HERE, "gold.txt"))
    parser.add_argument("--show", type=int, default=0, metavar="N",
                        help="print the first N lines that differ")
    args = parser.parse_args()

    gold = gold_lines(args.gold)
    with open(args.raw, encoding="utf-8") as f:
        raw = [line.split() for line in f.read().splitlines()]
    if [("".join(r)) for r in raw] != [("".join(g)) for g in gold]:
        sys.exit("the raw and the gold file do not hold the same characters line by line")

    with tempfile.TemporaryDirectory(prefix="quillet-seg-eval-") as scratch:
        drive = args.drive
        if args.data is not None:
            drive = scratch
            os.makedirs(os.path.dirname(os.path.join(scratch, DATA_SUBDIR)))
            os.symlink(os.path.abspath(args.data), os.path.join(scratch, DATA_SUBDIR))
        output = run_segment(args.quillet, args.raw, drive)
    if len(output) != len(gold):
        sys.exit("%d output lines for %d sentences" % (len(output), len(gold)))
    system = [output_words(line) for line in output]
    p, r, f1, right, gold_total, system_total = score(gold, system, args.show)
    print("sentences %d, gold words %d, output words %d, right %d"
          % (len(gold), gold_total, system_total, right))
    print("P %.4f  R %.4f  F1 %.4f" % (p, r, f1))


if __name__ == "__main__":
    main()
