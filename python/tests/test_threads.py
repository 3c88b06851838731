"""One Analyzer from many threads: the results of sequential calls, and the GIL
released while the engine works."""
import threading
from concurrent.futures import ThreadPoolExecutor

import quillet
from conftest import sample_text


def documents():
    base = [(sample_text("tea.txt"), False), (sample_text("water.htm"), True), (sample_text("bicycle.html"), True)]
    docs = []
    for i in range(40):
        text, html = base[i % 3]
        # Each document different: a share of its sentences, in another order.
        parts = text.split("。")
        docs.append(("。".join(parts[i % len(parts):] + parts[:i % len(parts)]), html))
    return docs


def run_all(analyzer, docs):
    return [(analyzer.summarize(t, html=h), analyzer.summarize(t, html=h, design=True), analyzer.tag(t),
             analyzer.tokenize(t)) for t, h in docs]


def test_threads_give_the_sequential_results():
    analyzer = quillet.Analyzer()
    docs = documents()
    want = run_all(analyzer, docs)
    with ThreadPoolExecutor(max_workers=8) as pool:
        got = list(pool.map(lambda d: run_all(analyzer, [d])[0], docs * 3))
    assert got == want * 3
    # The module's default Analyzer, made once by whichever thread came first.
    with ThreadPoolExecutor(max_workers=8) as pool:
        cuts = list(pool.map(quillet.cut, [t for t, _ in docs]))
    assert cuts == [analyzer.cut(t) for t, _ in docs]


def test_calls_run_together():
    # Calls that overlap take working states of their own: with the GIL held
    # through a call, they would run one after another on one state.
    analyzer = quillet.Analyzer()
    text = sample_text("tea.txt") * 400
    barrier = threading.Barrier(4)

    def cut():
        barrier.wait()
        return analyzer.cut(text)

    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda _: cut(), range(4)))
    assert all(r == results[0] for r in results)
    assert analyzer._engine.idle_states >= 2
