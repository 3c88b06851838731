#!/usr/bin/python3
"""Times `quillet segment` against the fastest peer segmenter on ~2 MB of Chinese news.

quillet: CPU time (user + system) of `quillet segment TEXT > /dev/null` minus that of
the same command on an empty file, so start-up and the dictionary load drop out while
the input conversion, the analysis with tags and the output stay in.

The peer is the npm package @node-rs/jieba, pinned at 2.0.3, installed by this script
(and only here, never by the build) into a scratch folder with `npm install --prefix`.
It is timed by its own timer (process.cpuUsage and a wall clock in node) around the
loop that cuts every line of the same text: cut without tags (HMM on, its default, and
off) and tag (with tags, HMM on).

Each figure is the median (and best) of all runs, all in one run of this script;
the ratio compares quillet with tags to the faster of the peer's two cuts without
tags. The two programs take turns in --rounds rounds of --runs runs each, and the
ratio is given for each round and as their median: on a machine whose speed drifts,
a ratio within one round, a few seconds long, is the one to trust. The load average
is printed before and after, since the machine may be shared.

With --old OTHER, another build of quillet takes turns with the first one run by run, and the
ratio of the two (old net / new net) is given for each round and as their median: on a
machine whose speed drifts, this compares two builds far better than their ratios to the peer
measured apart.

  bench/lexora/segment_vs_peer.py [--quillet build/bin/quillet] [--text FILE]
      [--megabytes 2] [--runs 7] [--rounds 3] [--peer-dir /tmp/quillet-segment-peer]
      [--old OTHER]

A benchmark, not a test: it prints figures and exits 0 once it has measured.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import news_text  # noqa: E402

PEER = "@node-rs/jieba"
PEER_VERSION = "2.0.3"
GOAL_RATIO = 1.3

PEER_SCRIPT = r"""
const fs = require('fs');
const { Jieba } = require('@node-rs/jieba');
const { dict } = require('@node-rs/jieba/dict');
const [file, runs] = [process.argv[2], Number(process.argv[3])];
const lines = fs.readFileSync(file, 'utf8').split('\n');
const jieba = Jieba.withDict(dict);
const modes = {
  cut_hmm: (s) => jieba.cut(s, true),
  cut_no_hmm: (s) => jieba.cut(s, false),
  tag_hmm: (s) => jieba.tag(s, true),
};
const out = {};
for (const [name, fn] of Object.entries(modes)) {
  let words = 0;
  for (const line of lines) words += fn(line).length;  // warm-up
  out[name] = { words, cpu: [], wall: [] };
  for (let r = 0; r < runs; ++r) {
    const c0 = process.cpuUsage();
    const w0 = process.hrtime.bigint();
    for (const line of lines) fn(line);
    const w1 = process.hrtime.bigint();
    const c1 = process.cpuUsage(c0);
    out[name].cpu.push((c1.user + c1.system) / 1e6);
    out[name].wall.push(Number(w1 - w0) / 1e9);
  }
}
console.log(JSON.stringify(out));
"""


def ensure_peer(folder):
    package = os.path.join(folder, "node_modules", "@node-rs", "jieba", "package.json")
    if os.path.exists(package):
        with open(package, encoding="utf-8") as f:
            if json.load(f).get("version") == PEER_VERSION:
                return
    os.makedirs(folder, exist_ok=True)
    print(f"installing {PEER}@{PEER_VERSION} into {folder}", flush=True)
    subprocess.run(["npm", "install", "--prefix", folder, "--no-audit", "--no-fund",
                    "--no-save", f"{PEER}@{PEER_VERSION}"], check=True, stdout=subprocess.DEVNULL)


def run_cpu(args):
    """(cpu, wall) of one run of args, output to /dev/null."""
    w0 = time.perf_counter()
    with open(os.devnull, "wb") as null:
        p = subprocess.Popen(args, stdout=null)
        _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - w0
    if status != 0:
        sys.exit(f"{' '.join(args)} failed ({status})")
    return usage.ru_utime + usage.ru_stime, wall


def summary(values):
    return statistics.median(values), min(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quillet", default=os.path.join(ROOT, "build", "bin", "quillet"))
    parser.add_argument("--text", help="UTF-8 text to use (default: news_text.py's)")
    parser.add_argument("--megabytes", type=float, default=2.0)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--peer-dir", default=os.path.join(tempfile.gettempdir(), "quillet-segment-peer"))
    parser.add_argument("--no-peer", action="store_true", help="time quillet alone")
    parser.add_argument("--old", help="another quillet program, run by turns with the first")
    opts = parser.parse_args()
    for program in [opts.quillet] + ([opts.old] if opts.old else []):
        if not os.access(program, os.X_OK):
            sys.exit(f"no program at {program}: build it first (cmake --build build --target quillet_cli)")

    with tempfile.TemporaryDirectory() as scratch:
        text_file = opts.text
        if text_file is None:
            text_file = os.path.join(scratch, "news.txt")
            with open(text_file, "w", encoding="utf-8") as f:
                f.write(news_text.news_text(int(opts.megabytes * 1e6)))
        with open(text_file, encoding="utf-8") as f:
            chars = len(f.read())
        empty = os.path.join(scratch, "empty.txt")
        open(empty, "w").close()

        load_before = os.getloadavg()
        script = None
        if not opts.no_peer:
            ensure_peer(opts.peer_dir)
            script = os.path.join(opts.peer_dir, "cut_timer.js")
            with open(script, "w", encoding="utf-8") as f:
                f.write(PEER_SCRIPT)
        full, none = [], []
        peer = None
        round_ratios = []
        old_net = []
        old_ratios = []
        run_cpu([opts.quillet, "segment", text_file])  # warm the page cache
        for _ in range(opts.rounds):
            # quillet: runs on the text and on the empty file alternate, so that
            # a change of load hits both alike (and the other build's with them).
            round_net = []
            round_old = []
            for _ in range(opts.runs):
                full.append(run_cpu([opts.quillet, "segment", text_file]))
                none.append(run_cpu([opts.quillet, "segment", empty]))
                round_net.append(full[-1][0] - none[-1][0])
                if opts.old:
                    round_old.append(run_cpu([opts.old, "segment", text_file])[0] -
                                     run_cpu([opts.old, "segment", empty])[0])
            if opts.old:
                old_net += round_old
                old_ratios.append(statistics.median(round_old) / statistics.median(round_net))
            if script is None:
                continue
            result = subprocess.run(["node", script, text_file, str(opts.runs)], check=True,
                                    capture_output=True, text=True, cwd=opts.peer_dir)
            this_round = json.loads(result.stdout)
            if peer is None:
                peer = this_round
            else:
                for mode, figures in this_round.items():
                    peer[mode]["cpu"] += figures["cpu"]
                    peer[mode]["wall"] += figures["wall"]
            fastest_cut = min(statistics.median(this_round[m]["cpu"]) for m in ("cut_hmm", "cut_no_hmm"))
            round_ratios.append(fastest_cut / statistics.median(round_net))
        net_cpu = [f[0] - n[0] for f, n in zip(full, none)]
        net_wall = [f[1] - n[1] for f, n in zip(full, none)]
        load_after = os.getloadavg()

    mb = os.path.getsize(text_file) / 1e6 if opts.text else opts.megabytes
    print(f"text: {chars} characters (~{mb:.2f} MB UTF-8); {opts.rounds} rounds of {opts.runs} runs; "
          f"load average before {load_before[0]:.2f}, after {load_after[0]:.2f}")
    print(f"{'program':44} {'CPU median':>10} {'best':>7} {'wall med':>8}   M chars/s (median CPU, best CPU)")

    def row(name, cpu, wall):
        med, best = summary(cpu)
        print(f"{name:44} {med:9.3f}s {best:6.3f}s {statistics.median(wall):7.3f}s   "
              f"{chars / med / 1e6:6.2f}  {chars / best / 1e6:6.2f}")
        return med

    row("quillet segment, empty input (start-up)", [n[0] for n in none], [n[1] for n in none])
    q = row("quillet segment (cut and tags), net", net_cpu, net_wall)
    if opts.old:
        print(f"{'the other build (--old), net':44} {statistics.median(old_net):9.3f}s {min(old_net):6.3f}s")
        print("old / new by round: " + " ".join(f"{r:.2f}x" for r in old_ratios) +
              f"; median {statistics.median(old_ratios):.2f}x")
    if peer is not None:
        cut_hmm = row(f"peer {PEER} {PEER_VERSION} cut (HMM)", peer["cut_hmm"]["cpu"], peer["cut_hmm"]["wall"])
        cut_plain = row("peer cut (no HMM)", peer["cut_no_hmm"]["cpu"], peer["cut_no_hmm"]["wall"])
        row("peer tag (HMM)", peer["tag_hmm"]["cpu"], peer["tag_hmm"]["wall"])
        print(f"all runs pooled: fastest peer cut / quillet = {min(cut_hmm, cut_plain) / q:.2f}x")
        print("by round: " + " ".join(f"{r:.2f}x" for r in round_ratios))
        ratio = statistics.median(round_ratios)
        print(f"ratio: quillet segment with tags / fastest peer cut without tags = {ratio:.2f}x, "
              f"the median of the rounds (goal {GOAL_RATIO}x: {'met' if ratio >= GOAL_RATIO else 'not met'})")


if __name__ == "__main__":
    main()
