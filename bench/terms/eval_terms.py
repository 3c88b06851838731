#!/usr/bin/python3
"""Keyword quality with and without multi-word terms, and the abstracts both ways.

Reads bench/terms/abstracts.txt (a small set of Chinese abstracts with titles and
author-style keywords, written by the project for this purpose), gives each one to
`quillet summarize --format json` as a UTF-8 HTML page (title element, one
paragraph; with --heading the title is repeated as an h1 heading), once by default (terms) and once with --no-terms, and prints exact-match
precision, recall and F1 of the top 5 keywords against the author keywords
(averaged over documents, and pooled). Then it compares the abstracts of both modes,
on these documents and on the bundled samples, and prints the ones that differ.

  bench/terms/eval_terms.py [--quillet build/bin/quillet] [--top 5] [--show]

An evaluation, not a test: it always exits 0 once it has measured.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def read_set(path, separator="；"):
    docs, cur, body = [], None, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#"):
                continue
            if line.startswith("title:"):
                cur = {"title": line[6:].strip()}
            elif line.startswith("keywords:"):
                cur["keywords"] = [k.strip() for k in line[9:].split(separator) if k.strip()]
            elif line.strip():
                body.append(line.strip())
            elif cur is not None and body:
                cur["text"] = "".join(body)
                docs.append(cur)
                cur, body = None, []
    if cur is not None and body:
        cur["text"] = "".join(body)
        docs.append(cur)
    return docs


def write_pages(docs, folder, heading):
    paths = []
    for i, d in enumerate(docs):
        path = os.path.join(folder, "%02d.html" % i)
        h1 = "<h1>%s</h1>" % d["title"] if heading else ""
        with open(path, "w", encoding="utf-8") as f:
            f.write('<html><head><meta charset="utf-8"><title>%s</title></head>'
                    "<body>%s<p>%s</p></body></html>\n" % (d["title"], h1, d["text"]))
        paths.append(path)
    return paths


def summarize(quillet, paths, terms):
    args = [quillet, "summarize", "--format", "json"] + ([] if terms else ["--no-terms"]) + paths
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def scores(results, docs, top):
    macro = [0.0, 0.0, 0.0]
    hits = predicted = wanted = 0
    for r, d in zip(results, docs):
        got = [k["word"] for k in r["keywords"] if k["weight"] > 0][:top]
        gold = set(d["keywords"])
        h = sum(1 for k in got if k in gold)
        p = h / len(got) if got else 0.0
        rc = h / len(gold)
        f = 2 * p * rc / (p + rc) if h else 0.0
        macro = [macro[0] + p, macro[1] + rc, macro[2] + f]
        hits, predicted, wanted = hits + h, predicted + len(got), wanted + len(gold)
    n = len(docs)
    mp, mr = hits / predicted if predicted else 0.0, hits / wanted
    return {"P": macro[0] / n, "R": macro[1] / n, "F1": macro[2] / n,
            "pooled F1": 2 * mp * mr / (mp + mr) if hits else 0.0, "hits": hits}


def compare_abstracts(label, a, b, show):
    same = sum(1 for x, y in zip(a, b) if x["sentences"] == y["sentences"])
    print("%s: %d of %d abstracts identical with and without terms" % (label, same, len(a)))
    for x, y in zip(a, b):
        if x["sentences"] == y["sentences"]:
            continue
        sx, sy = set(x["sentences"]), set(y["sentences"])
        print("  %s: %d sentences in common; with terms only: %d; without only: %d"
              % (os.path.basename(x["file"]), len(sx & sy), len(sx - sy), len(sy - sx)))
        if show:
            for s in x["sentences"]:
                print("    %s %s" % ("=" if s in sy else "+", s))
            for s in y["sentences"]:
                if s not in sx:
                    print("    - %s" % s)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--quillet", default=os.path.join(ROOT, "build", "bin", "quillet"))
    ap.add_argument("--set", default=os.path.join(HERE, "abstracts.txt"))
    ap.add_argument("--top", type=int, default=5)
    ap.add_argument("--heading", action="store_true", help="repeat the title as an h1 heading in the page body")
    ap.add_argument("--show", action="store_true", help="print keywords per document and differing abstracts")
    a = ap.parse_args()
    docs = read_set(a.set)
    with tempfile.TemporaryDirectory() as tmp:
        paths = write_pages(docs, tmp, a.heading)
        with_terms = summarize(a.quillet, paths, True)
        without = summarize(a.quillet, paths, False)
    print("%d documents, %d author keywords; exact match, top %d"
          % (len(docs), sum(len(d["keywords"]) for d in docs), a.top))
    for label, res in (("single words (--no-terms)", without), ("with terms (default)", with_terms)):
        s = scores(res, docs, a.top)
        print("  %-26s P %.3f  R %.3f  F1@%d %.3f  pooled F1 %.3f  (%d hits)"
              % (label, s["P"], s["R"], a.top, s["F1"], s["pooled F1"], s["hits"]))
    if a.show:
        for d, x, y in zip(docs, with_terms, without):
            print("- %s\n    author:  %s\n    terms:   %s\n    words:   %s" % (
                d["title"], "；".join(d["keywords"]),
                "；".join(k["word"] for k in x["keywords"][:a.top]),
                "；".join(k["word"] for k in y["keywords"][:a.top])))
    compare_abstracts("evaluation set", with_terms, without, a.show)
    samples = [os.path.join(ROOT, "samples", n) for n in sorted(os.listdir(os.path.join(ROOT, "samples")))
               if n.endswith((".txt", ".htm", ".html"))]
    compare_abstracts("bundled samples", summarize(a.quillet, samples, True), summarize(a.quillet, samples, False),
                      a.show)
    return 0


if __name__ == "__main__":
    sys.exit(main())
