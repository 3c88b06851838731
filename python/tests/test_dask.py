"""quillet.dask on a LocalCluster of two worker processes: the program's
results for every record, each id once, through a worker's death too."""
import json
import os
import random
import signal
import subprocess
import sys
import threading
import time

import pytest

pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")

import quillet
import quillet.dask
from conftest import sample_text

RECORDS = 2000

pytestmark = pytest.mark.filterwarnings("ignore::DeprecationWarning:tornado")


def generated_records(count, seed=11):
    """Documents cut from the samples: texts and pages of a few sentences."""
    rng = random.Random(seed)
    sentences = []
    for name in ("tea.txt", "water.htm", "bicycle.html"):
        text = sample_text(name)
        for mark in "。！？.":
            text = text.replace(mark, mark + "\n")
        sentences += [s.strip() for s in text.split("\n") if len(s.strip()) > 4 and "<" not in s]
    records = []
    for i in range(count):
        body = "".join(rng.choice(sentences) for _ in range(rng.randint(2, 9)))
        record_id = i if i % 2 else f"doc-{i}"
        if i % 3 == 0:
            title = rng.choice(sentences)
            records.append({"id": record_id, "html": f"<html><head><title>{title}</title></head>"
                                                     f"<body><h1>{title}</h1><p>{body}</p></body></html>"})
        else:
            records.append({"id": record_id, "text": body})
    return records


def write_input(path, records, extra_lines=()):
    with open(path, "w", encoding="utf-8") as f:
        for r in records:
            f.write(json.dumps(r, ensure_ascii=False) + "\n")
        for line in extra_lines:
            f.write(line + "\n")


def read_output(folder):
    results = []
    for name in sorted(os.listdir(folder)):
        assert name.startswith("part-") and name.endswith(".jsonl"), name
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            results += [json.loads(line) for line in f]
    return results


def program_results(program, path):
    with open(path, "rb") as f:
        out = program.run("summarize", "--jsonl", input=f.read(), check=False).stdout.decode("utf-8")
    return [json.loads(line) for line in out.splitlines()]


def by_id(results):
    ids = [json.dumps(r["id"]) for r in results if r["id"] is not None]
    assert len(ids) == len(set(ids)), "an id came twice"
    return {json.dumps(r["id"]): r for r in results if r["id"] is not None}


BAD_LINES = ['not json', '{"id": "bad-number", "text": 5}', '{"id": "bad-none"}',
             '{"id": "bad-both", "text": "a", "html": "b"}', '["no", "object"]']


@pytest.fixture(scope="module")
def cluster():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        yield cluster, client


def run_command(args):
    return subprocess.Popen([sys.executable, "-m", "quillet.dask", *args], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


def test_results_equal_the_program(cluster, program, tmp_path):
    _, client = cluster
    records = generated_records(RECORDS)
    source = tmp_path / "in.jsonl"
    write_input(source, records, BAD_LINES)
    out = tmp_path / "out"
    command = run_command([str(source), str(out), "--scheduler", cluster[0].scheduler_address,
                           "--partition-size", "100"])
    _, err = command.communicate(timeout=600)
    assert command.returncode == 1, err  # the bad records
    got = read_output(out)
    want = program_results(program, source)
    assert len(got) == len(want) == RECORDS + len(BAD_LINES)
    assert by_id(got) == by_id(want)
    assert len(by_id(got)) == RECORDS + 3
    for bad in ("bad-number", "bad-none", "bad-both"):
        assert "error" in by_id(got)[json.dumps(bad)]
    assert sum(r["id"] is None for r in got) == 2
    # One model in each worker process, made once.
    assert set(client.run(lambda: len(quillet.dask._analyzers)).values()) == {1}


def test_summarize_bag(cluster):
    import dask.bag as db
    _, client = cluster
    records = generated_records(60, seed=3) + [{"id": "x", "text": None}]
    got = summarize_bag_results(client, db.from_sequence(records, npartitions=4))
    for record, result in zip(records[:-1], got):
        html = "html" in record
        want = quillet.summarize(record["html" if html else "text"], html=html).to_dict()
        assert result == {"id": record["id"], **want}
    assert got[-1] == {"id": "x", "error": '"text" is not a string'}


def summarize_bag_results(client, bag):
    return client.compute(quillet.dask.summarize_bag(bag)).result()


def test_a_worker_killed_during_the_run(cluster, program, tmp_path):
    _, client = cluster
    records = generated_records(RECORDS, seed=5)
    source = tmp_path / "in.jsonl"
    write_input(source, records)
    out = tmp_path / "out"
    command = run_command([str(source), str(out), "--scheduler", cluster[0].scheduler_address,
                           "--partition-size", "50"])
    # Kill a worker process once a few partitions are done; its tasks are
    # run again on the other worker (and on the one the nanny starts).
    deadline = time.monotonic() + 300
    while time.monotonic() < deadline and command.poll() is None:
        if os.path.isdir(out) and len(os.listdir(out)) >= 4:
            break
        time.sleep(0.05)
    pids = client.run(os.getpid)
    victim = sorted(pids.values())[0]
    assert command.poll() is None, "the run ended before a worker could be killed"
    os.kill(victim, signal.SIGKILL)
    _, err = command.communicate(timeout=600)
    assert command.returncode == 0, err
    got = read_output(out)
    assert len(got) == RECORDS
    assert by_id(got) == by_id(program_results(program, source))
    assert victim not in client.run(os.getpid).values()


def test_a_local_cluster_without_a_scheduler(tmp_path):
    records = generated_records(20, seed=9)
    source = tmp_path / "in.jsonl"
    write_input(source, records)
    command = run_command([str(source), str(tmp_path / "out"), "--workers", "1"])
    _, err = command.communicate(timeout=600)
    assert command.returncode == 0, err
    assert "20 records (0 errors)" in err
    got = read_output(tmp_path / "out")
    assert [r["id"] for r in got] == [r["id"] for r in records]
