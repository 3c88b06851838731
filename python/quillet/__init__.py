"""Quillet: keywords, abstracts and words of Chinese and English documents.

    >>> import quillet
    >>> summary = quillet.summarize(open("samples/tea.txt", encoding="utf-8").read())
    >>> summary.keywords[0]
    Keyword(word='茶叶', weight=0.333834052146081, term=False)
    >>> quillet.tag("我们在杭州的茶园里学习绿茶的加工方法。")[:3]
    [('我们', 'r'), ('在', 'p'), ('杭州', 'ns')]

Text goes in as str and comes out as str. bytes are decoded first, as GBK
unless encoding= names another codec (bytes that do not decode become
U+FFFD). The engine itself reads GBK, so a character that GBK cannot hold
reads as a space, as in the quillet command; so does a NUL character.

summarize() gives a Summary: the title as the page wrote it, the keywords
(Keyword named tuples of word, weight and whether the keyword is a
multi-word term), the abstract and its sentences, the same as `quillet
summarize --format json`. design=True gives the design's own output
(single-word keywords), as `quillet summarize --design`. top_k keeps the
heaviest keywords; abstract_bytes or abstract_ratio set the abstract's
length (not with design=True). cut(), tag() and tokenize() give the words of
`quillet segment`: line by line, each as the input wrote it (the analysis
reads ASCII letters lowercased), blanks left out; tokenize() adds where each
word lies in the input.

The module's functions use one default Analyzer on the package's own data
folder (DATA_DIR), made at the first call. Analyzer(data_dir=...,
user_words=...) loads another model, for other data or words of your own.
Every call releases the GIL while the engine works, and one Analyzer may be
used from any number of threads at once.

Errors are exceptions that say why: TypeError for None or another wrong
type; FileNotFoundError or OSError when the data folder or a document
cannot be read; ValueError for a damaged data file, a bad user word, or a
text over max_input_size; MemoryError when the engine runs out of memory.
"""
import builtins
import errno
import os
import stat
import threading
from dataclasses import dataclass, field
from typing import List, NamedTuple, Optional

from . import _core

__all__ = [
    "DATA_DIR", "MAX_ABSTRACT_BYTES", "MAX_INPUT_SIZE", "Analyzer", "Keyword", "Summary", "Token",
    "summarize", "summarize_file", "cut", "tag", "tokenize",
]

DATA_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "")
"""The data folder the package uses unless data_dir= names another."""

MAX_ABSTRACT_BYTES = 1 << 30
"""The largest abstract_bytes."""

MAX_INPUT_SIZE = 256 * 1024 * 1024
"""The largest text (characters of a str, bytes of bytes or of a file) read
by default, as the quillet command's --max-input-size."""


class Keyword(NamedTuple):
    """A keyword: its text, its weight, and whether it is a term (a run of
    two or three words that recurs in the document)."""
    word: str
    weight: float
    term: bool


class Token(NamedTuple):
    """A word with its part-of-speech tag and where it lies in the input:
    text[start:end] is the word."""
    word: str
    tag: str
    start: int
    end: int


@dataclass(frozen=True)
class Summary:
    """A document's summary.

    title: the HTML page's title as the page wrote it, or None.
    keywords: Keyword named tuples, heaviest first.
    abstract: the abstract's sentences joined (with a space between Latin
      sentences, with nothing between Chinese ones), or None when there is
      none.
    sentences: the abstract's sentences, in document order.
    """
    title: Optional[str]
    keywords: List[Keyword] = field(default_factory=list)
    abstract: Optional[str] = None
    sentences: List[str] = field(default_factory=list)

    def to_dict(self):
        """The summary as the command's JSON object: title, keywords (word,
        weight, term), abstract, sentences."""
        return {
            "title": self.title,
            "keywords": [k._asdict() for k in self.keywords],
            "abstract": self.abstract,
            "sentences": list(self.sentences),
        }


def _text(text, encoding, limit):
    """text as a str, checked against the size limit."""
    if isinstance(text, str):
        if len(text) > limit:
            raise ValueError(f"text too large: {len(text)} characters, over max_input_size={limit}")
        return text
    if isinstance(text, (bytes, bytearray, memoryview)):
        data = bytes(text)
        if len(data) > limit:
            raise ValueError(f"text too large: {len(data)} bytes, over max_input_size={limit}")
        if not isinstance(encoding, str):
            raise TypeError(f"encoding must be a str, not {type(encoding).__name__}")
        return data.decode(encoding, "replace")
    raise TypeError(f"text must be str or bytes, not {type(text).__name__}")


def _options(design, top_k, abstract_bytes, abstract_ratio):
    """The engine's arguments after the text: (terms, top_k, abstract_bytes,
    abstract_ratio), checked as the engine checks them: TypeError for a wrong
    type, ValueError for a value out of range or a combination refused."""
    if top_k is not None:
        if isinstance(top_k, bool) or not isinstance(top_k, int):
            raise TypeError(f"top_k must be an int or None, not {type(top_k).__name__}")
        if top_k < 0:
            raise ValueError(f"top_k must be 0 or more, not {top_k}")
        top_k = min(top_k, 2**32 - 1)  # more than any summary holds
    if abstract_bytes is not None:
        if isinstance(abstract_bytes, bool) or not isinstance(abstract_bytes, int):
            raise TypeError(f"abstract_bytes must be an int or None, not {type(abstract_bytes).__name__}")
        if not 1 <= abstract_bytes <= MAX_ABSTRACT_BYTES:
            raise ValueError(f"abstract_bytes must be a whole number from 1 to {MAX_ABSTRACT_BYTES}, "
                             f"not {abstract_bytes}")
    if abstract_ratio is not None:
        if isinstance(abstract_ratio, bool) or not isinstance(abstract_ratio, (int, float)):
            raise TypeError(f"abstract_ratio must be a float or None, not {type(abstract_ratio).__name__}")
        if not 0 < abstract_ratio <= 1:  # NaN too
            raise ValueError(f"abstract_ratio must be a number above 0 and at most 1, not {abstract_ratio!r}")
        abstract_ratio = float(abstract_ratio)
    if abstract_bytes is not None and abstract_ratio is not None:
        raise ValueError("give abstract_bytes or abstract_ratio, not both")
    if design and (abstract_bytes is not None or abstract_ratio is not None):
        raise ValueError("the design mode's abstract has the design's own length: abstract_bytes and "
                         "abstract_ratio apply to the default mode only")
    return not design, top_k, abstract_bytes, abstract_ratio


def _summary(raw):
    title, keywords, abstract, sentences = raw
    return Summary(title, [Keyword._make(k) for k in keywords], abstract, sentences)


def _user_lines(user_words):
    """(word, freq, doc_freq, tag) entries as Modify.txt lines."""
    if user_words is None:
        return []
    if isinstance(user_words, (str, bytes)):
        raise TypeError("user_words must be an iterable of (word, freq, doc_freq, tag) tuples")
    lines = []
    for entry in user_words:
        if not isinstance(entry, (tuple, list)) or len(entry) != 4:
            raise TypeError(f"a user word is a (word, freq, doc_freq, tag) tuple, not {entry!r}")
        word, freq, doc_freq, tag = entry
        if not isinstance(word, str) or not isinstance(tag, str):
            raise TypeError(f"user word {entry!r}: word and tag must be str")
        if any(isinstance(n, bool) or not isinstance(n, int) for n in (freq, doc_freq)):
            raise TypeError(f"user word {entry!r}: freq and doc_freq must be int")
        if not word or any(c.isspace() or c == "\0" for c in word):
            raise ValueError(f"user word {entry!r}: the word must be non-empty, without blanks")
        if freq < 0 or doc_freq < 0:
            raise ValueError(f"user word {entry!r}: freq and doc_freq must be 0 or more")
        if not (tag.isascii() and tag.isalpha()):
            raise ValueError(f"user word {entry!r}: the tag must be ASCII letters, such as 'n' or 'nz'")
        lines.append(f"{word}\t{freq} {doc_freq} {tag}")
    return lines


def _read_document(path, limit):
    """The bytes of a regular file, refusing anything else without blocking."""
    name = os.fspath(path)
    if not isinstance(name, (str, bytes)):
        raise TypeError(f"path must be str, bytes or os.PathLike, not {type(path).__name__}")
    fd = os.open(name, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC)
    try:
        mode = os.fstat(fd).st_mode
        if stat.S_ISDIR(mode):
            raise IsADirectoryError(errno.EISDIR, "is a folder, not a regular file", name)
        if not stat.S_ISREG(mode):
            kind = "a FIFO" if stat.S_ISFIFO(mode) else "a socket" if stat.S_ISSOCK(mode) else "a device"
            raise OSError(errno.EINVAL, f"is {kind}, not a regular file", name)
        with os.fdopen(fd, "rb") as f:
            fd = None
            data = f.read(limit + 1)
    finally:
        if fd is not None:
            os.close(fd)
    if len(data) > limit:
        raise ValueError(f"{os.fsdecode(name)}: document too large, over max_input_size={limit}")
    return name, data


class Analyzer:
    """A loaded model (dictionary, additions, tag statistics, stop words)
    with the same methods as the module's functions.

    data_dir: the data folder (DoZezu.dic, lexical.ctx, StopWord.dic and
      optionally Modify.txt); None means DATA_DIR.
    user_words: extra dictionary entries, (word, freq, doc_freq, tag) tuples,
      added after Modify.txt as its lines are ("word<TAB>freq doc_freq tag"):
      freq is how strongly the segmenter prefers the word (30 keeps a new
      word whole), doc_freq how common it is across documents (0: rare), tag
      one or two letters such as 'n', 'nz', 'v'.
    max_input_size: the largest text read (characters of a str, bytes of
      bytes or of a file); a larger one raises ValueError.

    Loading reads the files once; raises FileNotFoundError, OSError or
    ValueError naming the file and the reason. One Analyzer may be used from
    many threads at once: each call takes a working state of its own from a
    small pool and releases the GIL while the engine works.
    """

    def __init__(self, data_dir=None, user_words=None, *, max_input_size=MAX_INPUT_SIZE):
        if isinstance(max_input_size, bool) or not isinstance(max_input_size, int):
            raise TypeError(f"max_input_size must be an int, not {type(max_input_size).__name__}")
        if max_input_size <= 0:
            raise ValueError("max_input_size must be positive")
        folder = DATA_DIR if data_dir is None else data_dir
        if not isinstance(folder, (str, bytes, os.PathLike)):
            raise TypeError(f"data_dir must be str, bytes or os.PathLike, not {type(folder).__name__}")
        lines = _user_lines(user_words)
        self._engine = _core.Engine(os.fsencode(folder), lines)
        self._limit = max_input_size

    @property
    def data_dir(self):
        """The data folder the model came from, with a trailing separator."""
        return os.fsdecode(self._engine.folder)

    def __repr__(self):
        return f"Analyzer(data_dir={self.data_dir!r})"

    def summarize(self, text, *, html=False, design=False, top_k=None, abstract_bytes=None,
                  abstract_ratio=None, encoding="gbk"):
        """Summarizes a document: returns a Summary (title, keywords,
        abstract, sentences).

        html: read text as an HTML page (title, headings, links, tags);
          otherwise as plain text. In an HTML str, numeric character
          references above 255 (&#20013;) read as the character, as the
          command reads a page it converted (not with design=True).
        design: the design's own output: single-word keywords, no terms,
          the design's abstract (the command's --design).
        top_k: keep only the first (heaviest) top_k keywords; 0 keeps none.
        abstract_bytes: an abstract of about this many bytes of the engine's
          GBK text (a Chinese character counts two), 1 to MAX_ABSTRACT_BYTES.
        abstract_ratio: an abstract of this share of the sentences (above 0,
          at most 1), without a byte limit. Neither: the design's length
          (about 300 to 400 bytes). Give at most one, and neither with
          design=True (ValueError).
        encoding: the codec of bytes text (default GBK).
        """
        options = _options(design, top_k, abstract_bytes, abstract_ratio)
        return _summary(self._engine.summarize(_text(text, encoding, self._limit), bool(html), *options))

    def summarize_file(self, path, *, type=None, encoding=None, design=False, top_k=None, abstract_bytes=None,
                       abstract_ratio=None):
        """Summarizes a file as `quillet summarize` does: HTML or text by the
        name's extension (.htm .html .cgi .asp .php .jsp, .txt; any letter
        case) unless type='html' or 'text' says; the encoding detected (a
        byte-order mark, an HTML page's meta charset, UTF-8, else GBK) unless
        encoding='gbk' or 'utf-8' says. Returns a Summary; design, top_k,
        abstract_bytes and abstract_ratio as in summarize().

        Raises FileNotFoundError, IsADirectoryError or OSError when the file
        cannot be read or is not a regular file (a FIFO is never opened for
        reading), ValueError for a name of no known type or a file over
        max_input_size.
        """
        options = _options(design, top_k, abstract_bytes, abstract_ratio)
        if type not in (None, "html", "text"):
            raise ValueError(f"type must be None, 'html' or 'text', not {type!r}")
        if encoding is not None and not isinstance(encoding, str):
            raise TypeError(f"encoding must be a str or None, not {builtins.type(encoding).__name__}")
        name, data = _read_document(path, self._limit)
        kind = type or _core.kind_from_name(os.fsencode(name))
        if kind is None:
            raise ValueError(f"{os.fsdecode(name)}: cannot tell the file type from its name; "
                             "give type='html' or type='text'")
        return _summary(self._engine.summarize_document(data, kind == "html", encoding or "auto", *options))

    def cut(self, text, *, encoding="gbk"):
        """The words of text, as a list of str (the words of `quillet segment`)."""
        return self._engine.cut(_text(text, encoding, self._limit))

    def tag(self, text, *, encoding="gbk"):
        """The words of text with their part-of-speech tags: a list of
        (word, tag) tuples (tags such as 'n', 'v', 'ns', 'nx', 'w')."""
        return self._engine.tag(_text(text, encoding, self._limit))

    def tokenize(self, text, *, encoding="gbk"):
        """The words of text as Token(word, tag, start, end) named tuples:
        start and end are offsets in characters of text (of the decoded text
        for bytes), and text[start:end] == word for a word of characters that
        GBK holds."""
        return self._engine.tokenize(_text(text, encoding, self._limit), Token)


_default = None
_default_lock = threading.Lock()


def _default_analyzer():
    global _default
    analyzer = _default
    if analyzer is None:
        with _default_lock:
            if _default is None:
                _default = Analyzer()
            analyzer = _default
    return analyzer


def summarize(text, *, html=False, design=False, top_k=None, abstract_bytes=None, abstract_ratio=None,
              encoding="gbk"):
    """Summarizes a document with the default Analyzer; see Analyzer.summarize."""
    return _default_analyzer().summarize(text, html=html, design=design, top_k=top_k, abstract_bytes=abstract_bytes,
                                         abstract_ratio=abstract_ratio, encoding=encoding)


def summarize_file(path, *, type=None, encoding=None, design=False, top_k=None, abstract_bytes=None,
                   abstract_ratio=None):
    """Summarizes a file with the default Analyzer; see Analyzer.summarize_file."""
    return _default_analyzer().summarize_file(path, type=type, encoding=encoding, design=design, top_k=top_k,
                                              abstract_bytes=abstract_bytes, abstract_ratio=abstract_ratio)


def cut(text, *, encoding="gbk"):
    """The words of text with the default Analyzer; see Analyzer.cut."""
    return _default_analyzer().cut(text, encoding=encoding)


def tag(text, *, encoding="gbk"):
    """(word, tag) tuples with the default Analyzer; see Analyzer.tag."""
    return _default_analyzer().tag(text, encoding=encoding)


def tokenize(text, *, encoding="gbk"):
    """Token(word, tag, start, end) tuples with the default Analyzer; see
    Analyzer.tokenize."""
    return _default_analyzer().tokenize(text, encoding=encoding)
