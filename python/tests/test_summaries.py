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
    assert s.abstract == "".join(s.sentences)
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
    assert quillet.summarize(sample_text("tea.txt"), top_k=100).keywords == full.keywords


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
    assert quillet.summarize_file(page).title == "tea"
