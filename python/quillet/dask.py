"""Summaries on a Dask cluster (needs python3-dask and python3-distributed).

Records are JSON objects {"id": ..., "text": "..."} or {"id": ..., "html":
"..."}, the same as `quillet summarize --jsonl` reads; each gives a result
with its id: the summary's fields (title, keywords, abstract, sentences, as
Summary.to_dict()) or {"id": ..., "error": "..."} for a record that is not
sound. Each worker process loads its model once, at its first record, and
keeps it; its threads share it.

As a library:

    import dask.bag as db
    from quillet.dask import summarize_bag
    results = summarize_bag(db.read_text("in-*.jsonl").map(json.loads), design=False)

As a command, on this machine (a LocalCluster of worker processes) or on a
cluster (the scheduler's address):

    python3 -m quillet.dask INPUT.jsonl OUTPUT_DIR [--scheduler tcp://HOST:8786]

The command reads INPUT.jsonl here, sends the records to the workers in
partitions, and writes each partition's results to OUTPUT_DIR/part-NNNNN.jsonl
(through a temporary name) as it comes back, so the workers need neither the
input nor the output folder. Tasks of a worker that dies are run again
elsewhere by Dask, and each partition is written once: every record gives
exactly one line.
"""
import argparse
import json
import os
import sys
import threading
import time

import quillet

__all__ = ["summarize_record", "summarize_bag", "summarize_lines", "run", "main"]

_analyzers = {}  # this process's models, by (data_dir, user_words)
_analyzers_lock = threading.Lock()


def _analyzer(data_dir=None, user_words=None):
    """This process's Analyzer for the options, made at its first use."""
    key = (None if data_dir is None else os.fspath(data_dir),
           None if user_words is None else tuple(tuple(w) for w in user_words))
    analyzer = _analyzers.get(key)
    if analyzer is None:
        with _analyzers_lock:
            analyzer = _analyzers.get(key)
            if analyzer is None:
                analyzer = quillet.Analyzer(data_dir=data_dir, user_words=user_words)
                _analyzers[key] = analyzer
    return analyzer


def _error(record_id, reason):
    return {"id": record_id, "error": reason}


def summarize_record(record, *, design=False, top_k=None, abstract_bytes=None, abstract_ratio=None, data_dir=None,
                     user_words=None, where=""):
    """The result of one record (a dict): {"id", "title", "keywords",
    "abstract", "sentences"}, or {"id", "error"} when the record is not sound
    (id None when it has none). `where` prefixes error reasons ("line 3: ")."""
    if not isinstance(record, dict):
        return _error(None, where + "a record is a JSON object")
    if "id" not in record:
        return _error(None, where + 'the record has no "id"')
    record_id = record["id"]
    if ("text" in record) == ("html" in record):
        return _error(record_id, where + 'a record has either "text" or "html"')
    html = "html" in record
    body = record["html" if html else "text"]
    if not isinstance(body, str):
        return _error(record_id, where + ('"html"' if html else '"text"') + " is not a string")
    try:
        summary = _analyzer(data_dir, user_words).summarize(body, html=html, design=design, top_k=top_k,
                                                            abstract_bytes=abstract_bytes,
                                                            abstract_ratio=abstract_ratio)
    except (ValueError, MemoryError) as e:
        return _error(record_id, where + str(e))
    result = {"id": record_id}
    result.update(summary.to_dict())
    return result


def _summarize_partition(records, options):
    return [summarize_record(r, **options) for r in records]


def summarize_bag(bag, *, design=False, top_k=None, abstract_bytes=None, abstract_ratio=None, data_dir=None,
                  user_words=None):
    """A bag of result dicts, one for each record of `bag` (dicts with "id"
    and "text" or "html"), partition for partition. Options as
    quillet.summarize (refused here, with TypeError or ValueError, before any
    record is read); data_dir and user_words choose the model each worker
    process loads once."""
    quillet._options(design, top_k, abstract_bytes, abstract_ratio)
    options = {"design": design, "top_k": top_k, "abstract_bytes": abstract_bytes, "abstract_ratio": abstract_ratio,
               "data_dir": data_dir, "user_words": user_words}
    return bag.map_partitions(_summarize_partition, options)


def summarize_lines(lines, first_line, options):
    """JSON Lines records (str, numbered from first_line) as result lines
    (JSON text, no line end) and the count of errors. Blank lines give
    nothing."""
    out = []
    errors = 0
    for number, line in enumerate(lines, first_line):
        if not line.strip():
            continue
        where = f"line {number}: "
        try:
            record = json.loads(line)
        except ValueError:
            result = _error(None, where + "not valid JSON")
        else:
            result = summarize_record(record, where=where, **options)
        errors += "error" in result
        out.append(json.dumps(result, ensure_ascii=False, separators=(",", ":")))
    return out, errors


def _partitions(path, size):
    """(index, first line number, lines) of the input, size lines each."""
    with open(path, encoding="utf-8", errors="replace", newline="\n") as f:
        lines, first, index = [], 1, 0
        for number, line in enumerate(f, 1):
            lines.append(line.rstrip("\r\n"))
            if len(lines) == size:
                yield index, first, lines
                lines, first, index = [], number + 1, index + 1
        if lines:
            yield index, first, lines


def _write_atomically(path, lines):
    temp = path + ".tmp"
    with open(temp, "w", encoding="utf-8") as f:
        for line in lines:
            f.write(line)
            f.write("\n")
    os.replace(temp, path)


def run(client, input_path, output_dir, *, partition_size=200, in_flight=None, options=None):
    """Summarizes the records of input_path on the client's cluster into
    output_dir/part-NNNNN.jsonl (earlier part files there are removed first).
    At most in_flight partitions (default: 4 per worker thread) are out at a
    time. RETURNS: (records, errors, partitions)."""
    from distributed import as_completed

    options = dict(options or {})
    os.makedirs(output_dir, exist_ok=True)
    for name in os.listdir(output_dir):
        if name.startswith("part-") and name.endswith((".jsonl", ".jsonl.tmp")):
            os.remove(os.path.join(output_dir, name))
    if in_flight is None:
        in_flight = max(2, 4 * sum(client.nthreads().values()))
    parts = _partitions(input_path, partition_size)
    pending = as_completed()
    index_of = {}
    records = errors = written = 0

    def submit_next():
        for index, first, lines in parts:
            future = client.submit(summarize_lines, lines, first, options, pure=False)
            index_of[future.key] = index
            pending.add(future)
            return True
        return False

    for _ in range(in_flight):
        if not submit_next():
            break
    for future in pending:
        lines, bad = future.result()
        _write_atomically(os.path.join(output_dir, f"part-{index_of.pop(future.key):05d}.jsonl"), lines)
        records += len(lines)
        errors += bad
        written += 1
        future.release()
        submit_next()
    return records, errors, written


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3 -m quillet.dask",
        description="Summarize JSON Lines records ({\"id\", \"text\" or \"html\"}) on a Dask cluster into "
                    "JSON Lines partitions OUTPUT_DIR/part-NNNNN.jsonl, each result with its record's id.")
    parser.add_argument("input", metavar="INPUT.jsonl")
    parser.add_argument("output_dir", metavar="OUTPUT_DIR")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="the scheduler of a running cluster (tcp://host:8786); "
                             "without it a LocalCluster of worker processes is started")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 1,
                        help="worker processes of the LocalCluster (default: one per processor)")
    parser.add_argument("--partition-size", type=int, default=200, help="records a task (default 200)")
    parser.add_argument("--no-terms", action="store_true", help="single-word keywords (as design=True)")
    parser.add_argument("--top-k", type=int, help="keep the first K keywords")
    parser.add_argument("--abstract-bytes", type=int, help="an abstract of about N bytes (default mode only)")
    parser.add_argument("--abstract-ratio", type=float, help="an abstract of this share of the sentences")
    args = parser.parse_args(argv)
    if args.partition_size < 1 or args.workers < 1:
        parser.error("--partition-size and --workers must be 1 or more")
    options = {"design": args.no_terms, "top_k": args.top_k, "abstract_bytes": args.abstract_bytes,
               "abstract_ratio": args.abstract_ratio}
    try:
        quillet._options(**options)
    except ValueError as e:
        parser.error(str(e))
    if not os.path.isfile(args.input):
        parser.error(f"{args.input}: not a readable file")

    from distributed import Client, LocalCluster

    cluster = None
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        start = time.perf_counter()
        records, errors, parts = run(client, args.input, args.output_dir, partition_size=args.partition_size,
                                     options=options)
        seconds = time.perf_counter() - start
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    rate = records / seconds if seconds > 0 else 0.0
    print(f"quillet.dask: {records} records ({errors} errors) in {parts} partitions, {seconds:.1f} s, "
          f"{rate:.0f} records/s", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    # Run as the package's module, so that tasks refer to quillet.dask (and
    # its per-process models) rather than carry copies of __main__.
    from quillet.dask import main as _main
    sys.exit(_main())
