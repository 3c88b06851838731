#!/usr/bin/env python3
"""Load and fault test of `quillet serve`, against 127.0.0.1 only.

Starts the service (default options, a free port) and meets it with idle and
slow clients, header floods, oversized and ill-framed bodies, connections
killed mid-request, a long segment answer and a second service on its port.
Prints one table row per case: what was done, what happened, and whether that
is what a sound service does. Every case is bounded in time (about two
minutes in all). Not a test: the numbers depend on the machine.

    bench/serve/serve_faults.py [QUILLET_PROGRAM] [extra serve options...]

Needs only Python 3; uses wrk (Debian package wrk) for the busy-service case
when it is installed.
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PROGRAM = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/bin/quillet")
EXTRA = sys.argv[2:]
HOST = "127.0.0.1"
SAMPLE = open(os.path.join(ROOT, "samples/tea.txt"), "rb").read()

rows = []


def row(case, done, outcome, ok):
    rows.append((case, done, outcome, "ok" if ok else "FAULT"))
    print("  %-5s %s: %s" % ("ok" if ok else "FAULT", case, outcome), flush=True)


def connect(port, timeout=30):
    s = socket.create_connection((HOST, port), timeout=timeout)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s


def request_bytes(path="/api/summarize", body=SAMPLE, headers="", method="POST"):
    head = "%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\n%s" % (method, path, headers)
    if method == "POST":
        head += "Content-Type: text/plain\r\nContent-Length: %d\r\n" % len(body)
    head += "Connection: close\r\n\r\n"
    return head.encode() + (body if method == "POST" else b"")


def read_answer(s, limit):
    """Reads until the service closes or `limit` seconds pass."""
    s.settimeout(limit)
    out = b""
    deadline = time.time() + limit
    try:
        while time.time() < deadline:
            s.settimeout(max(0.01, deadline - time.time()))
            d = s.recv(65536)
            if not d:
                break
            out += d
    except (socket.timeout, OSError):
        pass
    return out


def status_of(answer):
    m = re.match(rb"HTTP/1\.[01] (\d{3})", answer)
    return int(m.group(1)) if m else None


def timed_request(port, limit=30, **kw):
    """One request on a new connection. RETURNS: (status, seconds)."""
    t = time.time()
    try:
        s = connect(port, limit)
        s.sendall(request_bytes(**kw))
        answer = read_answer(s, limit)
        s.close()
    except OSError:
        return None, time.time() - t
    return status_of(answer), time.time() - t


def health(port):
    """The /healthz object, or {}."""
    try:
        s = connect(port, 10)
        s.sendall(request_bytes(path="/healthz", method="GET"))
        text = read_answer(s, 10)
        s.close()
        return {k.decode(): int(v) for k, v in re.findall(rb'"(\w+)":(\d+)', text)}
    except OSError:
        return {}


def closed_by_service(s, wait):
    """Waits up to `wait` seconds for the service to end the connection."""
    try:
        s.settimeout(wait)
        while True:
            d = s.recv(65536)
            if not d:
                return True
    except socket.timeout:
        return False
    except OSError:
        return True


def rss(pid):
    fields = {}
    try:
        for line in open("/proc/%d/status" % pid):
            k, _, v = line.partition(":")
            fields[k] = v.strip()
    except OSError:
        return 0, 0
    kb = lambda k: int(fields.get(k, "0 kB").split()[0]) // 1024
    return kb("VmRSS"), kb("VmHWM")


def reset_peak(pid):
    try:
        with open("/proc/%d/clear_refs" % pid, "w") as f:
            f.write("5")
    except OSError:
        pass


def start_service(args):
    proc = subprocess.Popen([PROGRAM, "serve", "--port", "0"] + args, stdout=subprocess.PIPE)
    line = proc.stdout.readline().decode()
    m = re.search(r"http://[^:/]+:(\d+)/", line)
    if not m:
        proc.kill()
        sys.exit("the service did not start: " + line)
    print(line.strip(), flush=True)
    return proc, int(m.group(1))


def main():
    if not os.access(PROGRAM, os.X_OK):
        sys.exit("no program at %s; build first" % PROGRAM)
    proc, port = start_service(EXTRA)
    pid = proc.pid
    try:
        run_cases(port, pid)
    finally:
        proc.terminate()
        try:
            proc.wait(20)
        except subprocess.TimeoutExpired:
            proc.kill()
    print()
    widths = [max(len(r[i]) for r in rows + [("case", "done", "outcome", "")]) for i in range(4)]
    fmt = "| %%-%ds | %%-%ds | %%-%ds | %%-%ds |" % tuple(widths)
    print(fmt % ("case", "what the clients did", "what happened", ""))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(fmt % r)
    faults = sum(1 for r in rows if r[3] != "ok")
    print("\n%d cases, %d faults" % (len(rows), faults))


def run_cases(port, pid):
    status, secs = timed_request(port)
    row("baseline", "one summarize request", "%s in %.3f s" % (status, secs), status == 200)

    # Idle connections: they must not delay others, and are closed in time.
    idle = []
    for _ in range(200):
        try:
            idle.append(connect(port))
        except OSError:
            break
    status, secs = timed_request(port)
    row("200 idle", "%d connections send nothing; one more request" % len(idle),
        "%s in %.3f s" % (status, secs), status == 200 and secs < 1)
    time.sleep(12)
    closed = sum(1 for s in idle if closed_by_service(s, 0.01))
    row("idle closed", "the same 200 idle connections, 12 s later", "%d of %d closed by the service" % (closed, len(idle)),
        closed == len(idle))
    for s in idle:
        s.close()

    # Slow header senders: a header line every 2 s, forever.
    slow = []
    for _ in range(70):
        try:
            s = connect(port)
            s.sendall(b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            slow.append(s)
        except OSError:
            break
    stop = threading.Event()
    closed_at = {}
    t0 = time.time()

    def trickle():
        while not stop.is_set() and len(closed_at) < len(slow):
            for i, s in enumerate(slow):
                if i in closed_at:
                    continue
                try:
                    s.sendall(b"X-Slow: 1\r\n")
                except OSError:
                    closed_at[i] = time.time() - t0
            stop.wait(2)

    trickler = threading.Thread(target=trickle)
    trickler.start()
    time.sleep(0.5)
    status, secs = timed_request(port)
    row("70 slow headers", "70 connections send a header line every 2 s; one more request",
        "%s in %.3f s" % (status, secs), status == 200 and secs < 1)
    trickler.join(40)
    stop.set()
    trickler.join()
    latest = max(closed_at.values()) if closed_at else None
    row("slow closed", "the same 70, still trickling",
        "%d of %d closed, the last after %s" % (len(closed_at), len(slow), "%.0f s" % latest if latest else "-"),
        len(closed_at) == len(slow) and latest is not None and latest < 20)
    for s in slow:
        s.close()

    # Many busy clients: a new one must still get in.
    if shutil.which("wrk"):
        script = os.path.join(HERE, "post_page.lua")
        page = os.path.join("/tmp", "quillet_faults_page.txt")
        paragraphs = b"".join(b"<p>%s</p>\n" % line for line in SAMPLE.splitlines() if line.strip())
        open(page, "wb").write(b'<html><head><meta charset="utf-8"><title>tea</title></head><body>\n' +
                               paragraphs * 4 + b"</body></html>\n")
        env = dict(os.environ, QUILLET_BENCH_PAGE=page)
        wrk = subprocess.Popen(["wrk", "-t2", "-c120", "-d15s", "--timeout", "30s", "-s", script,
                                "http://127.0.0.1:%d/" % port], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               env=env)
        time.sleep(5)
        status, secs = timed_request(port, path="/healthz", method="GET")
        status2, secs2 = timed_request(port)
        out = wrk.communicate(timeout=60)[0].decode(errors="replace")
        rps = re.search(r"requests/s: ([\d.]+)", out)
        errors = re.search(r"errors: (.*)", out)
        row("wrk -c120", "120 connections posting for 15 s; a new client meanwhile",
            "healthz %s in %.3f s; summarize %s in %.2f s; wrk %s req/s, errors: %s" %
            (status, secs, status2, secs2, rps.group(1) if rps else "?",
             errors.group(1).strip() if errors else "?"),
            status == 200 and secs < 1 and status2 == 200)
        os.unlink(page)
    else:
        row("wrk -c120", "skipped: wrk is not installed", "-", True)

    # Header floods.
    reset_peak(pid)
    before, _ = rss(pid)
    s = connect(port)
    s.sendall(b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n")
    line = b"X-Flood: " + b"a" * 8192 + b"\r\n"
    sent = 0
    answer = b""
    t = time.time()
    s.setblocking(False)
    while time.time() - t < 20 and sent < (512 << 20):
        try:
            sent += s.send(line)
        except BlockingIOError:
            time.sleep(0.01)
        except OSError:
            break
        try:
            d = s.recv(65536)
            if not d:
                break
            answer += d
        except BlockingIOError:
            pass
        except OSError:
            break
    s.close()
    after, peak = rss(pid)
    row("header flood", "endless 8 KB header lines on one connection",
        "%s after %.1f MB sent; RSS %d -> %d MB (peak %d)" % (status_of(answer), sent / 1e6, before, after, peak),
        status_of(answer) == 431 and sent < (64 << 20) and peak - before < 64)
    fields = b"".join(b"X-F%d: 1\r\n" % i for i in range(1000))
    s = connect(port)
    s.sendall(b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + b"\r\n")
    answer = read_answer(s, 10)
    row("1000 fields", "a header of 1000 short fields", str(status_of(answer)), status_of(answer) == 431)

    # Bodies.
    s = connect(port)
    t = time.time()
    s.sendall(b"POST /api/summarize HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
              b"Expect: 100-continue\r\nContent-Length: 25000000\r\n\r\n")
    answer = read_answer(s, 40)
    first = answer.split(b"\r\n", 1)[0].decode(errors="replace")
    row("expect 25 MB", "Expect: 100-continue, Content-Length 25 MB over the limit",
        "'%s' in %.2f s" % (first, time.time() - t), status_of(answer) == 413 and time.time() - t < 5)
    s = connect(port)
    t = time.time()
    s.sendall(b"POST /api/summarize HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
              b"Content-Length: 999999999999\r\n\r\n")
    answer = read_answer(s, 40)
    row("huge length", "Content-Length 999999999999, no body", "%s in %.2f s" % (status_of(answer), time.time() - t),
        status_of(answer) == 413 and time.time() - t < 5)
    s = connect(port)
    t = time.time()
    body = b"a" * (25 << 20)
    try:
        s.sendall(b"POST /api/summarize HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                  b"Content-Length: %d\r\n\r\n" % len(body))
        s.settimeout(40)
        s.sendall(body)
    except OSError:
        pass
    answer = read_answer(s, 40)
    row("25 MB body", "a 25 MB body sent whole, no Expect", "%s in %.2f s" % (status_of(answer), time.time() - t),
        status_of(answer) == 413)
    for name, head in [("two lengths", b"Content-Length: 3\r\nContent-Length: 4\r\n"),
                       ("length+chunked", b"Content-Length: 3\r\nTransfer-Encoding: chunked\r\n"),
                       ("negative length", b"Content-Length: -3\r\n")]:
        s = connect(port)
        t = time.time()
        s.sendall(b"POST /api/segment HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n" + head + b"\r\n")
        answer = read_answer(s, 40)
        row(name, head.decode().strip().replace("\r\n", ", "), "%s in %.2f s" % (status_of(answer), time.time() - t),
            status_of(answer) == 400 and time.time() - t < 5)

    # Connections killed mid-request.
    s = connect(port)
    s.sendall(b"POST /api/summarize HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
              b"Content-Length: 1000000\r\n\r\n" + SAMPLE)
    s.close()
    big = SAMPLE * (6_000_000 // len(SAMPLE))
    s = connect(port)
    s.sendall(request_bytes(body=big))
    time.sleep(0.2)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    s.close()  # a reset while the service works on it
    status, secs = timed_request(port)
    busy = None
    for _ in range(600):  # a minute at most
        busy = health(port).get("busy")
        if busy == 0:
            break
        time.sleep(0.1)
    row("killed mid-request", "one client gone mid-body, one reset while its 6 MB is summarized",
        "next request %s in %.2f s; healthz busy back to %s" % (status, secs, busy), status == 200 and busy == 0)

    # A long segment answer: memory follows the request, not the answer.
    line = (SAMPLE.replace(b"\n", b"") * (20_000_000 // len(SAMPLE) + 1))[:20_000_000]
    reset_peak(pid)
    before, _ = rss(pid)
    t = time.time()
    s = connect(port, 120)
    s.sendall(request_bytes(path="/api/segment", body=line))
    size = 0
    head = b""
    s.settimeout(120)
    try:
        while True:
            d = s.recv(1 << 20)
            if not d:
                break
            if len(head) < 200:
                head += d[:200]
            size += len(d)
    except OSError:
        pass
    s.close()
    after, peak = rss(pid)
    row("segment 20 MB", "one 20 MB line to /api/segment",
        "%s, %.0f MB of JSON in %.1f s; RSS %d -> peak %d MB" % (status_of(head), size / 1e6, time.time() - t, before,
                                                               peak),
        status_of(head) == 200 and peak < before + 400)

    # Names and ports.
    status, _ = timed_request(port, path="/healthz", method="GET")
    s = connect(port)
    s.sendall(b"GET /healthz HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n\r\n")
    answer = read_answer(s, 10)
    row("foreign Host", "Host: evil.example (DNS rebinding)", str(status_of(answer)), status_of(answer) in (421, 403))
    second = subprocess.Popen([PROGRAM, "serve", "--port", str(port)], stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
    try:
        err = second.communicate(timeout=15)[1].decode(errors="replace").strip()
        code = second.returncode
    except subprocess.TimeoutExpired:
        second.kill()
        err, code = "still running after 15 s", None
    row("same port", "a second quillet serve on the same port", "exit %s: %s" % (code, err[-70:]),
        code not in (0, None) and "in use" in err)

    now, _ = rss(pid)
    status, secs = timed_request(port)
    row("after all", "one summarize request", "%s in %.3f s; RSS %d MB" % (status, secs, now), status == 200)


if __name__ == "__main__":
    main()
