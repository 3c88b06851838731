"""Analyzer objects: other data folders, user words, and clear errors."""
import os
import shutil

import pytest

import quillet


def test_default_data_folder():
    assert os.path.isfile(os.path.join(quillet.DATA_DIR, "DoZezu.dic"))
    assert quillet.Analyzer().data_dir == quillet.DATA_DIR


def test_user_words_keep_new_words_whole(tmp_path):
    text = "我们正在研究碳中和路线图。"
    assert "碳中和" not in quillet.cut(text)
    analyzer = quillet.Analyzer(user_words=[("碳中和", 1000, 0, "n"), ["路线", 1, 0, "n"]])
    assert ("碳中和", "n") in analyzer.tag(text)
    assert "碳中和" not in quillet.cut(text)  # the default model is untouched
    # The same line in a data folder's Modify.txt gives the same words.
    for name in os.listdir(quillet.DATA_DIR):
        shutil.copy(os.path.join(quillet.DATA_DIR, name), tmp_path)
    with open(tmp_path / "Modify.txt", "ab") as f:
        f.write("碳中和\t1000 0 n\n".encode("gbk"))
    other = quillet.Analyzer(data_dir=tmp_path)
    assert other.data_dir == str(tmp_path) + os.sep
    assert other.tag(text) == quillet.Analyzer(user_words=[("碳中和", 1000, 0, "n")]).tag(text)


@pytest.mark.parametrize("user_words, error, match", [
    ([("碳中和", 30, 0)], TypeError, "tuple"),
    ([(None, 30, 0, "n")], TypeError, "str"),
    ([("碳中和", "30", 0, "n")], TypeError, "int"),
    ([("碳中和", True, 0, "n")], TypeError, "int"),
    ("碳中和", TypeError, "iterable"),
    ([("碳 中和", 30, 0, "n")], ValueError, "blanks"),
    ([("", 30, 0, "n")], ValueError, "non-empty"),
    ([("碳中和", -1, 0, "n")], ValueError, "0 or more"),
    ([("碳中和", 30, 0, "n1")], ValueError, "ASCII letters"),
    ([("碳中和😀", 30, 0, "n")], ValueError, "GBK"),
    ([("碳" * 80, 30, 0, "n")], ValueError, ""),  # over 127 bytes: the core refuses it
])
def test_bad_user_words(user_words, error, match):
    with pytest.raises(error, match=match):
        quillet.Analyzer(user_words=user_words)


def test_data_folder_problems_name_the_file(tmp_path):
    with pytest.raises(FileNotFoundError, match="not found"):
        quillet.Analyzer(data_dir=tmp_path / "missing")
    shutil.copy(os.path.join(quillet.DATA_DIR, "DoZezu.dic"), tmp_path)
    with pytest.raises(FileNotFoundError, match="lexical.ctx"):
        quillet.Analyzer(data_dir=tmp_path)
    shutil.copy(os.path.join(quillet.DATA_DIR, "lexical.ctx"), tmp_path)
    with pytest.raises(FileNotFoundError, match="StopWord.dic"):
        quillet.Analyzer(data_dir=tmp_path)
    shutil.copy(os.path.join(quillet.DATA_DIR, "StopWord.dic"), tmp_path)
    with open(tmp_path / "DoZezu.dic", "r+b") as f:
        f.truncate(1000)
    with pytest.raises(ValueError, match="DoZezu.dic"):
        quillet.Analyzer(data_dir=tmp_path)


@pytest.mark.parametrize("call", [
    lambda: quillet.summarize(None),
    lambda: quillet.summarize(42),
    lambda: quillet.cut(None),
    lambda: quillet.tag(["中国"]),
    lambda: quillet.tokenize(3.5),
    lambda: quillet.summarize("中国", top_k="3"),
    lambda: quillet.summarize_file(None),
    lambda: quillet.summarize_file("a.txt", encoding=8),
    lambda: quillet.cut(b"abc", encoding=None),
    lambda: quillet.Analyzer(data_dir=5),
    lambda: quillet.Analyzer(max_input_size="1M"),
])
def test_wrong_types(call):
    with pytest.raises(TypeError):
        call()


def test_unreadable_documents(tmp_path):
    with pytest.raises(FileNotFoundError):
        quillet.summarize_file(tmp_path / "missing.txt")
    with pytest.raises(IsADirectoryError):
        quillet.summarize_file(tmp_path)
    fifo = tmp_path / "fifo.txt"
    os.mkfifo(fifo)
    with pytest.raises(OSError, match="not a regular file"):
        quillet.summarize_file(fifo)  # refused without waiting for a writer
    locked = tmp_path / "locked.txt"
    locked.write_text("中国")
    locked.chmod(0)
    if os.access(locked, os.R_OK):
        pytest.skip("running as root: permissions do not stop reading")
    with pytest.raises(PermissionError):
        quillet.summarize_file(locked)


def test_text_over_the_size_limit(tmp_path):
    small = quillet.Analyzer(max_input_size=10)
    assert small.cut("中国人民银行") == ["中国人民银行"]
    for call in [lambda: small.cut("中" * 11), lambda: small.summarize(b"x" * 11), lambda: small.tokenize("a" * 11)]:
        with pytest.raises(ValueError, match="too large"):
            call()
    path = tmp_path / "big.txt"
    path.write_text("x" * 11)
    with pytest.raises(ValueError, match="too large"):
        small.summarize_file(path)
    with pytest.raises(ValueError, match="top_k"):
        quillet.summarize("中国", top_k=-1)
    with pytest.raises(ValueError, match="type"):
        quillet.summarize_file(path, type="pdf")
    with pytest.raises(LookupError):
        quillet.cut(b"abc", encoding="no-such-codec")
