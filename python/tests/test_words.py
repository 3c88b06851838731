"""cut, tag and tokenize give the words of `quillet segment`, spelled as the
input writes them, at the right places."""
import pytest

import quillet
from conftest import sample_text

def every_bmp_character():
    """Every BMP character but controls and surrogates, 60 a line, and a few
    beyond the BMP (which GBK cannot hold)."""
    chars = [chr(c) for c in range(0x20, 0x10000)
             if not (0x7F <= c <= 0x9F or 0xD800 <= c <= 0xDFFF or c == 0x20AC)]
    chars += ["\U0001F600", "\U00020000"]
    return "\n".join("".join(chars[i:i + 60]) for i in range(0, len(chars), 60))


TEXTS = {
    "tea": sample_text("tea.txt"),
    "water": sample_text("water.htm"),
    "bicycle": sample_text("bicycle.html"),
    "mixed": "Quillet 的 API 在 2024年3月 发布，版本 1.0.0。\r\nHello, World! 中国人民银行\u3000的工作\n\n\tEnd",
    "spelling": "iPhone 和 Google 在 New York 发布。IPHONE iphone",
    "every character": every_bmp_character(),
}


@pytest.mark.parametrize("name", TEXTS)
def test_words_equal_the_program(program, name):
    text = TEXTS[name]
    want = program.words(text)
    assert quillet.tag(text) == want
    assert quillet.cut(text) == [w for w, _ in want]
    assert [(t.word, t.tag) for t in quillet.tokenize(text)] == want


@pytest.mark.parametrize("text", [
    TEXTS["mixed"],
    TEXTS["every character"],
    "ＡＢＣ全角 ABC \U0001F600表情😀符号 \ud800孤立代理 €欧元 \0空字符 Ελληνικά КИРИЛЛИЦА",
])
def test_offsets_slice_the_input_back_to_each_word(text):
    tokens = quillet.tokenize(text)
    assert tokens
    end = 0
    for t in tokens:
        assert end <= t.start < t.end <= len(text), t
        assert text[t.start:t.end] == t.word, t
        end = t.end


def test_words_keep_their_spelling_and_blanks_are_left_out():
    # The analysis reads the letters lowercased: the words and tags are those
    # of the lowercased text, each spelled as the input writes it.
    text = "iPhone 和 Google 在 New York 发布。"
    tags = quillet.tag(text)
    assert ("iPhone", "nx") in tags and ("Google", "nx") in tags
    assert [(w.lower(), t) for w, t in tags] == quillet.tag(text.lower())
    assert quillet.tokenize("  Hello\u3000WORLD\r\n") == [
        quillet.Token("Hello", "nx", 2, 7), quillet.Token("WORLD", "nx", 8, 13)]
    assert quillet.cut("") == [] and quillet.cut(" \n\t\u3000") == []


def test_characters_gbk_cannot_hold_read_as_spaces():
    # Beyond the BMP, lone surrogates, NUL (which would end the engine's text)
    # and the euro sign (which glibc writes as the byte 0x80, read by the
    # engine as half of a two-byte character) all read as a space.
    for odd in ["\U0001F600", "\ud800", "\0", "€"]:
        assert quillet.cut(f"中国{odd}人民") == quillet.cut("中国 人民"), repr(odd)
    assert quillet.cut("中国\0人民银行") == quillet.cut("中国 人民银行")
