"""Records per second of quillet.dask on this machine, against the command.

Generates --records documents from the samples (texts and pages of 2 to 9
sentences), writes them once as JSON Lines and once as files, and times:

  quillet summarize -j 2 -f json FILES...     the command, 2 threads
  quillet summarize --jsonl < records          the command, one record at a time
  quillet.dask.run on a LocalCluster           1 and 2 worker processes

The cluster's start (and each worker's model load) is timed apart from the
run; the runs are the best of --runs. Dask's overhead is its run time over
the command's -j 2 time, with the same number of processes.

  .venv/bin/python bench/python/dask_bench.py [--records 4000] [--runs 2]
      [--quillet build/bin/quillet]

A benchmark, not a test: it prints the figures and exits 0.
"""
import argparse
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def sentences():
    out = []
    for name, encoding in (("tea.txt", "utf-8"), ("water.htm", "gbk"), ("bicycle.html", "utf-8")):
        with open(os.path.join(ROOT, "samples", name), encoding=encoding) as f:
            text = re.sub(r"<[^>]*>", "\n", f.read())
        out += [s.strip() for s in re.split(r"(?<=[。！？.])|\n", text) if len(s.strip()) > 4]
    return out


def documents(count, seed=1):
    rng = random.Random(seed)
    pool = sentences()
    docs = []
    for i in range(count):
        body = "".join(rng.choice(pool) for _ in range(rng.randint(2, 9)))
        if i % 3 == 0:
            title = rng.choice(pool)
            docs.append((f"doc-{i}", "html", f"<html><head><title>{title}</title></head><body><h1>{title}</h1>"
                                             f"<p>{body}</p></body></html>"))
        else:
            docs.append((f"doc-{i}", "text", body))
    return docs


def best(runs, fn):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--records", type=int, default=4000)
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--partition-size", type=int, default=200)
    parser.add_argument("--quillet", default=os.path.join(ROOT, "build", "bin", "quillet"))
    opts = parser.parse_args()
    try:
        import quillet.dask
        from distributed import Client, LocalCluster
    except ImportError as e:
        sys.exit(f"{e}: install the package (README, Python) and python3-dask, python3-distributed")
    if not os.access(opts.quillet, os.X_OK):
        sys.exit(f"no program at {opts.quillet}: build it first")

    docs = documents(opts.records)
    with tempfile.TemporaryDirectory(prefix="quillet-dask-bench-") as tmp:
        records = os.path.join(tmp, "records.jsonl")
        with open(records, "w", encoding="utf-8") as f:
            for doc_id, kind, body in docs:
                f.write(json.dumps({"id": doc_id, kind: body}, ensure_ascii=False) + "\n")
        files = []
        os.mkdir(os.path.join(tmp, "docs"))
        for doc_id, kind, body in docs:
            path = os.path.join(tmp, "docs", doc_id + (".html" if kind == "html" else ".txt"))
            with open(path, "w", encoding="utf-8") as f:
                f.write(body)
            files.append(path)
        size = os.path.getsize(records) / 1e6
        print(f"{len(docs)} records, {size:.1f} MB of JSON Lines; best of {opts.runs} runs")

        def command(args, stdin=None):
            with open(stdin, "rb") if stdin else open(os.devnull, "rb") as source:
                subprocess.run([opts.quillet, *args], stdin=source, stdout=subprocess.DEVNULL, check=False)

        rows = [("quillet summarize -j 2 (files)",
                 best(opts.runs, lambda: command(["summarize", "-j", "2", "-f", "json", *files]))),
                ("quillet summarize --jsonl (1 process)",
                 best(opts.runs, lambda: command(["summarize", "--jsonl"], stdin=records)))]
        for workers in (1, 2):
            start = time.perf_counter()
            cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None)
            client = Client(cluster)
            client.run(lambda: quillet.dask._analyzer() and None)  # each worker's model, loaded once
            started = time.perf_counter() - start
            out = os.path.join(tmp, f"out{workers}")
            seconds = best(opts.runs, lambda: quillet.dask.run(client, records, out,
                                                               partition_size=opts.partition_size))
            client.close()
            cluster.close()
            rows.append((f"quillet.dask, {workers} worker{'s' if workers > 1 else ''} "
                         f"(cluster start {started:.1f} s)", seconds))
    print()
    for name, seconds in rows:
        print(f"{name:<48} {seconds:6.2f} s   {len(docs) / seconds:7.0f} records/s")
    base = rows[0][1]
    print(f"\nDask with 2 workers takes {rows[3][1] / base:.2f}x the time of `quillet summarize -j 2`; "
          f"2 workers give {rows[2][1] / rows[3][1]:.2f}x the records/s of 1.")


if __name__ == "__main__":
    main()
