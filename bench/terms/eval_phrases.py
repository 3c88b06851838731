#!/usr/bin/python3
"""English key phrases: the default mode, the design mode and a plain TF-IDF baseline.

Reads bench/terms/abstracts_en.txt (twenty English abstracts with titles and author-style
key phrases, written by the project for this purpose), gives each one to
`quillet summarize --format json` as a UTF-8 HTML page (title element, one paragraph),
once in the default mode and once with --design, and computes in this script a plain
TF-IDF over word n-grams of one to three words (n-grams do not cross punctuation and do
not begin or end with a stop word; IDF over the documents of the set). For each it prints
exact stemmed precision, recall and F1 of the top 10 against the author key phrases
(macro-averaged over documents, and pooled). Phrases compare after lowercasing, splitting
at anything but letters and digits, and stemming each word with the small suffix-stripping
stemmer below, the same for both sides; a list keeps the first of the phrases that
compare equal.

  bench/terms/eval_phrases.py [--quillet build/bin/quillet] [--top 10] [--show]

An evaluation, not a test: it always exits 0 once it has measured.
"""
import argparse
import collections
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from eval_terms import read_set, write_pages  # noqa: E402

# Function words and the commonest verbs of scientific prose; the baseline's n-grams
# neither begin nor end with one.
STOP_WORDS = set("""
a about above after again against all also although among an and any are as at be
because been before being below between both but by can could did do does doing down
during each either else few for from further had has have having he her here hers him
his how however i if in into is it its itself just may might more most much must my
neither no nor not now of off on once only or other our ours out over own per same
she should so some such than that the their theirs them then there these they this
those though through thus to too under until up upon us very via was we were what
when where whether which while who whom whose why will with within without would yet
you your
""".split())

def stem(word):
    """A small suffix-stripping stemmer: plurals, then -ing or -ed, then a final e."""
    if len(word) <= 3 or not word.isalpha():
        return word
    if word.endswith("sses"):
        word = word[:-2]
    elif word.endswith("ies"):
        word = word[:-3] + "y"
    elif word.endswith(("ches", "shes", "xes", "zes")):
        word = word[:-2]
    elif word.endswith("s") and not word.endswith(("ss", "us", "is")):
        word = word[:-1]
    for suffix in ("ing", "ed"):
        if word.endswith(suffix) and len(word) - len(suffix) >= 3:
            word = word[: -len(suffix)]
            break
    if word.endswith("e") and len(word) > 3:
        word = word[:-1]
    return word


def words_of(text):
    return re.findall(r"[a-z0-9]+", text.lower())


def normalize(phrase):
    return " ".join(stem(w) for w in words_of(phrase))


def top_unique(phrases, top):
    seen, out = set(), []
    for p in phrases:
        n = normalize(p)
        if n and n not in seen:
            seen.add(n)
            out.append(n)
        if len(out) == top:
            break
    return out


def segments(text):
    """The runs of words between punctuation marks (a hyphen joins, it does not cut)."""
    return [words_of(part) for part in re.split(r"[.,;:!?()\[\]\"]+", text)]


def ngrams(text):
    for seg in segments(text):
        for n in (1, 2, 3):
            for i in range(len(seg) - n + 1):
                gram = seg[i:i + n]
                if gram[0] in STOP_WORDS or gram[-1] in STOP_WORDS:
                    continue
                if all(w.isdigit() for w in gram):
                    continue
                yield " ".join(stem(w) for w in gram)


def tfidf(docs, top):
    texts = [d["title"] + ". " + d["text"] for d in docs]
    counts = [collections.Counter(ngrams(t)) for t in texts]
    df = collections.Counter(g for c in counts for g in c)
    n = len(docs)
    out = []
    for c in counts:
        ranked = sorted(c, key=lambda g: (-c[g] * math.log(n / df[g]), g))
        out.append(ranked[:top])
    return out


def summarize(quillet, paths, extra):
    import json
    args = [quillet, "summarize", "--format", "json"] + extra + paths
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def scores(predicted, docs):
    macro = [0.0, 0.0, 0.0]
    hits = n_pred = n_gold = 0
    for got, d in zip(predicted, docs):
        gold = {normalize(k) for k in d["keywords"]}
        h = sum(1 for k in got if k in gold)
        p = h / len(got) if got else 0.0
        r = h / len(gold)
        f = 2 * p * r / (p + r) if h else 0.0
        macro = [macro[0] + p, macro[1] + r, macro[2] + f]
        hits, n_pred, n_gold = hits + h, n_pred + len(got), n_gold + len(gold)
    n = len(docs)
    mp, mr = hits / n_pred if n_pred else 0.0, hits / n_gold
    return {"P": macro[0] / n, "R": macro[1] / n, "F1": macro[2] / n,
            "pooled": 2 * mp * mr / (mp + mr) if hits else 0.0, "hits": hits}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--quillet", default=os.path.join(ROOT, "build", "bin", "quillet"))
    ap.add_argument("--set", default=os.path.join(HERE, "abstracts_en.txt"))
    ap.add_argument("--top", type=int, default=10)
    ap.add_argument("--show", action="store_true", help="print the lists of every document")
    a = ap.parse_args()
    docs = read_set(a.set, ";")
    with tempfile.TemporaryDirectory() as tmp:
        paths = write_pages(docs, tmp, False)
        runs = {"default mode": summarize(a.quillet, paths, []),
                "design mode (--design)": summarize(a.quillet, paths, ["--design"])}
    lists = {label: [top_unique([k["word"] for k in r["keywords"] if k["weight"] > 0], a.top) for r in res]
             for label, res in runs.items()}
    lists["TF-IDF, 1-3 word n-grams"] = tfidf(docs, a.top)
    print("%d documents, %d author key phrases; exact stemmed match, top %d"
          % (len(docs), sum(len(d["keywords"]) for d in docs), a.top))
    for label, got in lists.items():
        s = scores(got, docs)
        print("  %-26s P %.3f  R %.3f  F1@%d %.3f  pooled F1 %.3f  (%d hits)"
              % (label, s["P"], s["R"], a.top, s["F1"], s["pooled"], s["hits"]))
    if a.show:
        for i, d in enumerate(docs):
            gold = {normalize(k) for k in d["keywords"]}
            print("- %s\n    author:  %s" % (d["title"], "; ".join(sorted(gold))))
            for label, got in lists.items():
                print("    %-8s %s" % (label.split()[0] + ":",
                                      "; ".join(("*" if k in gold else "") + k for k in got[i])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
