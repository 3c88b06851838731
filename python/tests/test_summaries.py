"""Summaries equal the quillet program's JSON, for str, bytes and files."""
import os

import pytest

import quillet
from conftest import SAMPLES, sample_text

SAMPLE_NAMES = ["tea.txt", "water.htm", "bicycle.html"]
MODES = [pytest.param(False, id="terms"), pytest.param(True, id="design")]


def options(design):
    return ["--no-terms"] if design else []


@pytest.mark.parametrize("design", MODES)
@pytest.mark.parametrize("name", SAMPLE_NAMES)
def test_samples_equal_the_program(program, name, design):
    path = os.path.join(SAMPLES, name)
    want = program.summary(path, *options(design))
    html = not name.endswith(".txt")
    assert quillet.summarize(sample_text(name), html=html, design=design).to_dict() == want
    assert quillet.summarize_file(path, design=design).to_dict() == want


def test_summary_fields():
    s = quillet.summarize(sample_text("water.htm"), html=True)
    assert s.title == "城市节约用水的新办法"
    assert s.keywords[0] == quillet.Keyword("节约用水", s.keywords[0].weight, False)
    assert any(k.term for k in s.keywords)  # 新办法
    assert s.abstract == "".join(s.sentences)  # Chinese sentences touch
    bicycle = quillet.summarize(sample_text("bicycle.html"), html=True)
    assert bicycle.title == "Cycling to Work in a Small City"
    assert len(bicycle.sentences) > 1 and bicycle.abstract == " ".join(bicycle.sentences)
    assert not any(k.term for k in quillet.summarize(sample_text("water.htm"), html=True, design=True).keywords)
    assert quillet.summarize("") == quillet.Summary(None, [], None, [])


def test_bytes_are_decoded_as_named():
    want = quillet.summarize(sample_text("water.htm"), html=True)
    with open(os.path.join(SAMPLES, "water.htm"), "rb") as f:
        gbk = f.read()
    assert quillet.summarize(gbk, html=True) == want
    assert quillet.summarize(bytearray(gbk), html=True) == want
    tea = sample_text("tea.txt")
    assert quillet.summarize(tea.encode("utf-8"), encoding="utf-8") == quillet.summarize(tea)
    assert quillet.summarize(tea.encode("utf-16"), encoding="utf-16") == quillet.summarize(tea)


def test_top_k_keeps_the_first_keywords():
    full = quillet.summarize(sample_text("tea.txt"))
    assert quillet.summarize(sample_text("tea.txt"), top_k=3).keywords == full.keywords[:3]
    assert quillet.summarize(sample_text("tea.txt"), top_k=0).keywords == []
    assert quillet.summarize(sample_text("tea.txt"), top_k=10**30).keywords == full.keywords


def long_text():
    """48 English sentences of varied words, long enough for abstracts of several lengths."""
    subjects = ["The bicycle lanes", "Secure parking", "The railway station", "Our employers",
                "Protected lanes", "The city council", "Commuters", "Safe parking"]
    predicates = ["changed how people travel to work in the city",
                  "made cycling practical for most trips to work",
                  "brought more riders to the main street every year",
                  "cost less than a new car park near the station"]
    return "".join(f"{subjects[i % 8]} {predicates[(i // 8 + i) % 4]} in year {i}. " for i in range(48))


@pytest.mark.parametrize("kwargs, options", [
    ({"top_k": 2}, ["--top-k", "2"]),
    ({"top_k": 3, "design": True}, ["--top-k", "3", "--design"]),
    ({"abstract_bytes": 2000}, ["--abstract-bytes", "2000"]),
    ({"abstract_bytes": 100}, ["--abstract-bytes", "100"]),
    ({"abstract_ratio": 0.5}, ["--abstract-ratio", "0.5"]),
    ({"abstract_ratio": 1}, ["--abstract-ratio", "1"]),
])
def test_options_as_the_program(program, tmp_path, kwargs, options):
    path = tmp_path / "long.txt"
    path.write_text(long_text(), encoding="utf-8")
    want = program.summary(str(path), *options)
    assert quillet.summarize(long_text(), **kwargs).to_dict() == want
    assert quillet.summarize_file(path, **kwargs).to_dict() == want


def test_abstract_length_follows_the_options():
    usual = quillet.summarize(long_text())
    assert quillet.summarize(long_text(), abstract_bytes=400) == usual  # the design's own length
    assert len(quillet.summarize(long_text(), abstract_bytes=2000).abstract) > len(usual.abstract) + 500
    assert len(quillet.summarize(long_text(), abstract_ratio=0.8).sentences) > len(usual.sentences)


@pytest.mark.parametrize("kwargs, error", [
    ({"top_k": -1}, ValueError),
    ({"top_k": 2.0}, TypeError),
    ({"abstract_bytes": 0}, ValueError),
    ({"abstract_bytes": 2**30 + 1}, ValueError),
    ({"abstract_bytes": 10**40}, ValueError),
    ({"abstract_bytes": 1.5}, TypeError),
    ({"abstract_bytes": True}, TypeError),
    ({"abstract_ratio": 0}, ValueError),
    ({"abstract_ratio": 1.5}, ValueError),
    ({"abstract_ratio": float("nan")}, ValueError),
    ({"abstract_ratio": 10**400}, ValueError),
    ({"abstract_ratio": "0.5"}, TypeError),
    ({"abstract_bytes": 500, "abstract_ratio": 0.5}, ValueError),
    ({"abstract_bytes": 500, "design": True}, ValueError),
    ({"abstract_ratio": 0.5, "design": True}, ValueError),
])
def test_bad_options_are_refused(tmp_path, kwargs, error):
    path = tmp_path / "tea.txt"
    path.write_text(sample_text("tea.txt"), encoding="utf-8")
    name = next(iter(kwargs))
    with pytest.raises(error, match=name):
        quillet.summarize("中国", **kwargs)
    with pytest.raises(error, match=name):
        quillet.summarize_file(path, **kwargs)


@pytest.mark.parametrize("design", MODES)
def test_character_references_as_the_program_reads_a_converted_page(program, tmp_path, design):
    # "&#20013;&#22269;" is 中国: read as characters by default, left to the
    # engine (as numbers) with design=True, as the program does.
    body = "".join(f"<p>&#33590;&#21494;是&#20013;&#22269;的特产。&#33590;&#21494;的品质很好。第{i}段。</p>" for i in range(4))
    page = f"<html><head><title>&#33590;&#21494;</title></head><body>{body}</body></html>"
    path = tmp_path / "page.html"
    path.write_text(page, encoding="utf-8")
    got = quillet.summarize(page, html=True, design=design)
    assert got.to_dict() == program.summary(str(path), *options(design))
    assert ("茶叶" in [k.word for k in got.keywords]) is not design


def test_files_by_type_and_encoding(program, tmp_path):
    text = sample_text("tea.txt")
    gbk = tmp_path / "tea.TXT"
    gbk.write_bytes(text.encode("gbk"))
    assert quillet.summarize_file(gbk) == quillet.summarize(text)
    assert quillet.summarize_file(str(gbk), encoding="gbk") == quillet.summarize(text)
    notes = tmp_path / "notes.md"
    notes.write_text(text, encoding="utf-8")
    with pytest.raises(ValueError, match="cannot tell the file type"):
        quillet.summarize_file(notes)
    assert quillet.summarize_file(notes, type="text") == quillet.summarize(text)
    page = tmp_path / "page.php"
    page.write_text("<title>Tea</title><p>" + text + "</p>", encoding="utf-8")
    assert quillet.summarize_file(page).to_dict() == program.summary(str(page))
    assert quillet.summarize_file(page).title == "Tea"
