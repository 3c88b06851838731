#!/usr/bin/python3
"""Abstract quality: ROUGE-1 of Quillet's abstracts against hand-written summaries.

Reads the news sets beside this script (news_en.txt: English articles; news_zh.txt:
short Chinese news of about 100 to 150 characters, ids zs.., and a few longer
reports, ids zl..; every text and every reference summary written by hand for this
purpose), gives each article to `quillet summarize --format json` as a UTF-8 HTML
page (title element, one paragraph a line of text), once in the default mode and
once with --design, and scores four systems with the same code:

  default   Quillet's default-mode abstract (its sentences in document order)
  design    Quillet's design-mode abstract
  lead      the article's first sentences
  textrank  sentences ranked by PageRank (damping 0.85) over a similarity graph
            (word overlap normalised by log lengths, as in the original TextRank;
            English content words, Chinese character bigrams), best first

Every system's text is cut to the same length per document: the length of the
reference summary in tokens (--length reference, the default), or the length of
Quillet's default-mode abstract (--length quillet). Tokens: English words,
lowercased, no stemming; Chinese characters one by one (Latin words and numbers
as whole tokens); punctuation is dropped. The figure is ROUGE-1 F1 in percent,
averaged over documents (recall is printed beside it; with the reference length
the two differ only when a system has fewer tokens than the reference).

Then the technical page pages/disk_images.html (a manual chapter with shell
blocks) is summarized both ways and every abstract sentence that holds a command
line is flagged.

  bench/abstracts/eval_abstracts.py [--quillet build/bin/quillet] [--length reference|quillet] [--show]

An evaluation, not a test: it always exits 0 once it has measured.
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# Function words left out of the TextRank similarity (not out of ROUGE).
EN_STOP = set("""a an the and or but if of to in on at by for with from as is are was were be been being
it its this that these those he she they them his her their we our you your i not no so than then
there here which who whom what when where why how all any each more most other some such only own
same too very can will would should could may might must do does did has have had into over under
about after before between during up down out off again further once also said says""".split())


def read_set(path):
    """Documents of a set file: id, title, summary, paragraphs."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    docs = []
    for block in re.split(r"(?m)^=== ", text)[1:]:
        lines = block.split("\n")
        doc = {"id": lines[0].strip(), "paragraphs": []}
        in_text = False
        for line in lines[1:]:
            line = line.strip()
            if line.startswith("#") or not line:
                continue
            if in_text:
                doc["paragraphs"].append(line)
            elif line.startswith("title:"):
                doc["title"] = line[6:].strip()
            elif line.startswith("summary:"):
                doc["summary"] = line[8:].strip()
            elif line == "text:":
                in_text = True
        docs.append(doc)
    return docs


def html_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def write_pages(docs, folder):
    paths = []
    for d in docs:
        path = os.path.join(folder, d["id"] + ".html")
        body = "".join("<p>%s</p>\n" % html_escape(p) for p in d["paragraphs"])
        with open(path, "w", encoding="utf-8") as f:
            f.write('<html><head><meta charset="utf-8"><title>%s</title></head>\n<body>\n%s</body></html>\n'
                    % (html_escape(d["title"]), body))
        paths.append(path)
    return paths


def summarize(quillet, paths, design):
    args = [quillet, "summarize", "--format", "json"] + (["--design"] if design else []) + paths
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def is_cjk(ch):
    return "\u3400" <= ch <= "\u9fff" or "\uf900" <= ch <= "\ufaff"


def tokens(text):
    """ROUGE tokens: lowercased Latin words and numbers, single CJK characters."""
    out = []
    for m in re.finditer(r"[A-Za-z0-9]+(?:['\u2019][A-Za-z]+)?|[\u3400-\u9fff\uf900-\ufaff]", text):
        out.append(m.group(0).lower())
    return out


def split_sentences(paragraph):
    """The script's own sentence splitter, for the lead and TextRank."""
    if any(is_cjk(c) for c in paragraph):
        parts = re.split(r"(?<=[。！？；])(?![”’」])|(?<=[。！？][”’」])", paragraph)
    else:
        parts = re.split(r"(?<=[.!?])[\"\u201d']?\s+(?=[A-Z\"\u201c])", paragraph)
    # The English split drops a closing quote after the mark; put it back.
    out = []
    pos = 0
    for p in parts:
        if not p:
            continue
        start = paragraph.find(p, pos)
        end = start + len(p)
        while end < len(paragraph) and paragraph[end] in "\"\u201d'":
            end += 1
        out.append(paragraph[start:end].strip())
        pos = end
    return [s for s in out if s]


def similarity_units(sentence):
    """What the TextRank graph compares: English content words, Chinese character bigrams."""
    toks = tokens(sentence)
    if any(is_cjk(t) for t in toks):
        return [a + b for a, b in zip(toks, toks[1:]) if is_cjk(a) and is_cjk(b)] + \
               [t for t in toks if not is_cjk(t)]
    return [t for t in toks if t not in EN_STOP]


def textrank(sentences, damping=0.85, rounds=100):
    units = [Counter(similarity_units(s)) for s in sentences]
    n = len(sentences)
    weights = [[0.0] * n for _ in range(n)]
    for i in range(n):
        for j in range(i + 1, n):
            common = sum((units[i] & units[j]).values())
            li, lj = sum(units[i].values()), sum(units[j].values())
            if common and li > 1 and lj > 1:
                weights[i][j] = weights[j][i] = common / (math.log(li) + math.log(lj))
    out_sum = [sum(row) for row in weights]
    score = [1.0] * n
    for _ in range(rounds):
        score = [(1 - damping) + damping * sum(weights[j][i] / out_sum[j] * score[j]
                                               for j in range(n) if weights[j][i] > 0)
                 for i in range(n)]
    # Best first; ties keep document order.
    return [sentences[i] for i in sorted(range(n), key=lambda i: (-score[i], i))]


def rouge1(candidate, reference):
    if not candidate or not reference:
        return 0.0, 0.0
    overlap = sum((Counter(candidate) & Counter(reference)).values())
    p, r = overlap / len(candidate), overlap / len(reference)
    return (2 * p * r / (p + r) if overlap else 0.0), r


def evaluate(docs, default, design, length_rule):
    systems = ("default", "design", "lead", "textrank")
    totals = {s: [0.0, 0.0] for s in systems}
    rows = []
    for d, x, y in zip(docs, default, design):
        sentences = [s for p in d["paragraphs"] for s in split_sentences(p)]
        outputs = {
            "default": x["sentences"],
            "design": y["sentences"],
            "lead": sentences,
            "textrank": textrank(sentences),
        }
        ref = tokens(d["summary"])
        n = len(ref) if length_rule == "reference" else len(tokens(" ".join(x["sentences"])))
        row = {}
        for s in systems:
            cand = tokens(" ".join(outputs[s]))[:n]
            f, r = rouge1(cand, ref)
            totals[s][0] += f
            totals[s][1] += r
            row[s] = (f, cand)
        rows.append((d, n, row))
    count = len(docs)
    return {s: (100 * totals[s][0] / count, 100 * totals[s][1] / count) for s in systems}, rows


CODE_LINE = re.compile(r"(^|[.\s])[#$] [a-z]|\b(dd|losetup|mount|umount|mkdir|lsblk|xz|sync) (-|/|if=)|/dev/loop0p1")


def technical_page(quillet, show):
    page = os.path.join(HERE, "pages", "disk_images.html")
    print("technical page %s" % os.path.relpath(page, ROOT))
    for label, design in (("default", False), ("design", True)):
        result = summarize(quillet, [page], design)[0]
        code = [s for s in result["sentences"] if CODE_LINE.search(s)]
        print("  %-8s %d sentences, %d with command lines" % (label, len(result["sentences"]), len(code)))
        if show or code:
            for s in result["sentences"]:
                print("    %s %s" % ("!" if s in code else " ", s))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--quillet", default=os.path.join(ROOT, "build", "bin", "quillet"))
    ap.add_argument("--length", choices=("reference", "quillet"), default="reference",
                    help="cut every system to the reference summary's length (default) or to the "
                         "default-mode abstract's length")
    ap.add_argument("--show", action="store_true", help="print every document's outputs")
    a = ap.parse_args()
    sets = []
    en = read_set(os.path.join(HERE, "news_en.txt"))
    zh = read_set(os.path.join(HERE, "news_zh.txt"))
    sets.append(("English news", en))
    sets.append(("Chinese short news", [d for d in zh if d["id"].startswith("zs")]))
    sets.append(("Chinese longer news", [d for d in zh if d["id"].startswith("zl")]))
    print("ROUGE-1 F1 (recall), %% averaged over documents; every system cut to the %s length"
          % ("reference summary's" if a.length == "reference" else "default-mode abstract's"))
    with tempfile.TemporaryDirectory() as tmp:
        for label, docs in sets:
            paths = write_pages(docs, tmp)
            default = summarize(a.quillet, paths, False)
            design = summarize(a.quillet, paths, True)
            figures, rows = evaluate(docs, default, design, a.length)
            print("%-20s (%2d docs)  %s" % (label, len(docs), "  ".join(
                "%s %.1f (%.1f)" % (s, f, r) for s, (f, r) in figures.items())))
            if a.show:
                for d, n, row in rows:
                    print("  %s  %d tokens  %s" % (d["id"], n, "  ".join("%s %.2f" % (s, v[0])
                                                                         for s, v in row.items())))
                    for s, (f, cand) in row.items():
                        sep = "" if any(is_cjk(t) for t in cand) else " "
                        print("    %-8s %s" % (s, sep.join(cand)))
    technical_page(a.quillet, a.show)
    return 0


if __name__ == "__main__":
    sys.exit(main())
