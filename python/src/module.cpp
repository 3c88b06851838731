// quillet._core: the binding under the quillet package. It turns str into
// the engine's GBK and the engine's GBK back into str, raises the engine's
// failures as Python exceptions, and releases the GIL while the engine works
// (converting the input included: a str is immutable, and the call holds a
// reference to it). The Python layer (quillet/__init__.py) checks argument
// types and wraps the results in named tuples.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "python/src/engine.h"
#include "python/src/gbk_text.h"
#include "tools/quillet/document.h"
#include "tools/quillet/encoding.h"

namespace py = pybind11;

namespace quillet::python {
namespace {

using lexora::Status;
using lexora::StatusCode;

// char_starts holds 32-bit byte offsets: two bytes a character at most.
constexpr size_t kMaxChars = 0x7FFFFFFF;

[[noreturn]] void Raise(const Status& status) {
  PyObject* type = PyExc_RuntimeError;
  switch (status.code()) {
    case StatusCode::kNotFound: type = PyExc_FileNotFoundError; break;
    case StatusCode::kIOError: type = PyExc_OSError; break;
    case StatusCode::kCorruption:
    case StatusCode::kInvalidArgument: type = PyExc_ValueError; break;
    case StatusCode::kOutOfMemory: type = PyExc_MemoryError; break;
    case StatusCode::kOk: break;
  }
  PyErr_SetString(type, status.message().c_str());
  throw py::error_already_set();
}

// The code points of a str, for reading without the GIL.
CodePoints View(const py::str& text) {
  PyObject* s = text.ptr();
  if (PyUnicode_READY(s) != 0) throw py::error_already_set();
  const size_t length = static_cast<size_t>(PyUnicode_GET_LENGTH(s));
  if (length > kMaxChars) throw py::value_error("text too large: over 2**31 - 1 characters");
  return CodePoints{PyUnicode_DATA(s), static_cast<int>(PyUnicode_KIND(s)), length};
}

// A new str of the code points [p, p + n), all at most max.
PyObject* NewStr(const char32_t* p, size_t n, uint32_t max) {
  PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(n), static_cast<Py_UCS4>(max));
  if (s == nullptr) throw py::error_already_set();
  const int kind = PyUnicode_KIND(s);
  void* data = PyUnicode_DATA(s);
  switch (kind) {
    case PyUnicode_1BYTE_KIND:
      for (size_t i = 0; i < n; ++i) static_cast<Py_UCS1*>(data)[i] = static_cast<Py_UCS1>(p[i]);
      break;
    case PyUnicode_2BYTE_KIND:
      for (size_t i = 0; i < n; ++i) static_cast<Py_UCS2*>(data)[i] = static_cast<Py_UCS2>(p[i]);
      break;
    default:
      for (size_t i = 0; i < n; ++i) static_cast<Py_UCS4*>(data)[i] = static_cast<Py_UCS4>(p[i]);
      break;
  }
  return s;
}

// GBK bytes as a str; with trim, without spaces at its ends.
py::str GbkStr(std::string_view gbk, bool trim = false) {
  std::u32string chars;
  DecodeGbk(gbk, &chars);
  size_t b = 0, e = chars.size();
  if (trim) {
    while (b < e && chars[b] == U' ') ++b;
    while (e > b && chars[e - 1] == U' ') --e;
  }
  uint32_t max = 0;
  for (size_t i = b; i < e; ++i) max = std::max<uint32_t>(max, chars[i]);
  return py::reinterpret_steal<py::str>(NewStr(chars.data() + b, e - b, max));
}

// (title, [(word, weight, term)], abstract, [sentence]) as the command's
// JSON object has them: title and abstract None when absent, the sentences
// without spaces at their ends and none empty.
py::tuple SummaryTuple(const api::Summary& s) {
  py::object title = py::none();
  if (s.display_title && !s.display_title->empty()) title = GbkStr(*s.display_title);
  py::list keywords;
  for (const api::Keyword& k : s.keywords) keywords.append(py::make_tuple(GbkStr(k.text), k.weight, k.term));
  py::object abstract = py::none();
  py::list sentences;
  if (!s.abstract_block.empty()) abstract = GbkStr(s.ReadableAbstract());
  for (const api::AbstractSentence& sentence : s.abstract) {
    py::str text = GbkStr(sentence.text, true);
    if (PyUnicode_GET_LENGTH(text.ptr()) > 0) sentences.append(text);
  }
  return py::make_tuple(title, keywords, abstract, sentences);
}

std::unique_ptr<Engine> MakeEngine(const std::string& folder, const std::vector<py::str>& user_entries) {
  std::vector<std::string> entries;
  for (const py::str& entry : user_entries) {
    std::string gbk;
    if (EncodeGbk(View(entry), &gbk, nullptr) != 0) {
      throw py::value_error("user word line " + std::string(py::repr(entry)) +
                            ": a character that GBK cannot hold");
    }
    entries.push_back(std::move(gbk));
  }
  std::unique_ptr<Engine> engine;
  Status status;
  {
    py::gil_scoped_release nogil;
    status = Engine::Load(folder, entries, &engine);
  }
  if (!status.ok()) Raise(status);
  return engine;
}

// The engine's options from the binding's arguments, refused with
// ValueError as the engine would refuse them.
api::SummarizeOptions Options(bool terms, std::optional<uint32_t> top_k, std::optional<int32_t> abstract_bytes,
                              std::optional<double> abstract_ratio) {
  const api::SummarizeOptions options{
      .design = !terms, .top_k = top_k, .abstract_bytes = abstract_bytes, .abstract_ratio = abstract_ratio};
  const Status status = api::CheckSummarizeOptions(options);
  if (!status.ok()) Raise(status);
  return options;
}

py::tuple Summarize(Engine& engine, const py::str& text, bool html, const api::SummarizeOptions& options) {
  const bool terms = !options.design;
  const CodePoints input = View(text);
  api::Summary summary;
  Status status;
  {
    py::gil_scoped_release nogil;
    std::string gbk;
    EncodeGbk(input, &gbk, nullptr);
    // A str is text already converted: in the default mode its numeric
    // character references read as characters, as in a converted page.
    if (html && terms) gbk = cli::DecodeCharacterReferences(gbk);
    status = engine.Summarize(std::move(gbk), html, options, &summary);
  }
  if (!status.ok()) Raise(status);
  return SummaryTuple(summary);
}

py::tuple SummarizeDocument(Engine& engine, const py::bytes& data, bool html, const std::string& encoding,
                            const api::SummarizeOptions& options) {
  const bool terms = !options.design;
  const std::optional<cli::EncodingChoice> choice = cli::ParseEncodingChoice(encoding);
  if (!choice) throw py::value_error("encoding must be None, 'gbk' or 'utf-8', not " + encoding);
  char* bytes = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(data.ptr(), &bytes, &size) != 0) throw py::error_already_set();
  api::Summary summary;
  Status status;
  {
    py::gil_scoped_release nogil;
    cli::GbkText text = cli::ToEngineText(std::string_view(bytes, static_cast<size_t>(size)), *choice, html, terms);
    status = engine.Summarize(std::move(text.bytes), html, options, &summary);
  }
  if (!status.ok()) Raise(status);
  return SummaryTuple(summary);
}

enum class WordForm { kWord, kWordTag, kToken };

// Owned references, released together.
class References {
 public:
  explicit References(size_t n) : refs_(n, nullptr) {}
  ~References() {
    for (PyObject* r : refs_) Py_XDECREF(r);
  }
  References(const References&) = delete;
  References& operator=(const References&) = delete;
  PyObject*& operator[](size_t i) { return refs_[i]; }

 private:
  std::vector<PyObject*> refs_;
};

// The words of a str, in one of three forms: str; (word, tag); or a
// token_type (a tuple subclass of four items) of (word, tag, start, end).
// A word that recurs (with its tag) is one object, referred to again.
py::list Segment(Engine& engine, const py::str& text, WordForm form, PyTypeObject* token_type) {
  const CodePoints input = View(text);
  Words words;
  Status status;
  {
    py::gil_scoped_release nogil;
    std::string gbk;
    std::vector<uint32_t> starts;
    EncodeGbk(input, &gbk, form == WordForm::kToken ? &starts : nullptr);
    status = engine.Segment(gbk, form == WordForm::kToken ? &starts : nullptr, &words);
  }
  if (!status.ok()) Raise(status);
  References tags(words.tags.size());
  for (size_t i = 0; i < words.tags.size(); ++i) {
    tags[i] = PyUnicode_FromStringAndSize(words.tags[i].data(), static_cast<Py_ssize_t>(words.tags[i].size()));
    if (tags[i] == nullptr) throw py::error_already_set();
  }
  // Each form as a str, or as a (word, tag) tuple for tag().
  References forms(words.forms.size());
  for (size_t i = 0; i < words.forms.size(); ++i) {
    const Words::Form& f = words.forms[i];
    PyObject* word = NewStr(words.chars.data() + f.chars_begin, f.chars_size, f.max_char);
    if (form == WordForm::kWordTag) {
      PyObject* pair = PyTuple_Pack(2, word, tags[f.tag]);
      Py_DECREF(word);
      if (pair == nullptr) throw py::error_already_set();
      word = pair;
    }
    forms[i] = word;
  }
  py::list out(words.words.size());
  for (size_t i = 0; i < words.words.size(); ++i) {
    const Words::Word& w = words.words[i];
    PyObject* item = forms[w.form];
    if (form == WordForm::kToken) {
      PyObject* start = PyLong_FromUnsignedLongLong(w.start);
      PyObject* end = PyLong_FromUnsignedLongLong(w.end);
      item = start == nullptr || end == nullptr ? nullptr : token_type->tp_alloc(token_type, 4);
      if (item == nullptr) {
        Py_XDECREF(start);
        Py_XDECREF(end);
        throw py::error_already_set();
      }
      PyTuple_SET_ITEM(item, 0, Py_NewRef(forms[w.form]));
      PyTuple_SET_ITEM(item, 1, Py_NewRef(tags[words.forms[w.form].tag]));
      PyTuple_SET_ITEM(item, 2, start);
      PyTuple_SET_ITEM(item, 3, end);
    } else {
      Py_INCREF(item);
    }
    PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i), item);
  }
  return out;
}

}  // namespace
}  // namespace quillet::python

PYBIND11_MODULE(_core, m) {
  using namespace quillet::python;
  m.doc() = "The compiled engine of the quillet package; use the quillet module.";
  py::class_<Engine>(m, "Engine", "A loaded model and its per-thread working states.")
      .def(py::init(&MakeEngine), py::arg("folder"), py::arg("user_entries"))
      .def_property_readonly("folder", [](const Engine& e) { return py::bytes(e.folder()); })
      .def_property_readonly("idle_states", &Engine::idle_states)
      .def(
          "summarize",
          [](Engine& e, const py::str& text, bool html, bool terms, std::optional<uint32_t> top_k,
             std::optional<int32_t> abstract_bytes, std::optional<double> abstract_ratio) {
            return Summarize(e, text, html, Options(terms, top_k, abstract_bytes, abstract_ratio));
          },
          py::arg("text"), py::arg("html"), py::arg("terms"), py::arg("top_k"), py::arg("abstract_bytes"),
          py::arg("abstract_ratio"))
      .def(
          "summarize_document",
          [](Engine& e, const py::bytes& data, bool html, const std::string& encoding, bool terms,
             std::optional<uint32_t> top_k, std::optional<int32_t> abstract_bytes,
             std::optional<double> abstract_ratio) {
            return SummarizeDocument(e, data, html, encoding, Options(terms, top_k, abstract_bytes, abstract_ratio));
          },
          py::arg("data"), py::arg("html"), py::arg("encoding"), py::arg("terms"), py::arg("top_k"),
          py::arg("abstract_bytes"), py::arg("abstract_ratio"))
      .def("cut", [](Engine& e, const py::str& text) { return Segment(e, text, WordForm::kWord, nullptr); },
           py::arg("text"))
      .def("tag", [](Engine& e, const py::str& text) { return Segment(e, text, WordForm::kWordTag, nullptr); },
           py::arg("text"))
      .def(
          "tokenize",
          [](Engine& e, const py::str& text, const py::type& token_type) {
            PyTypeObject* type = reinterpret_cast<PyTypeObject*>(token_type.ptr());
            if (!PyType_IsSubtype(type, &PyTuple_Type)) throw py::type_error("token_type must be a tuple type");
            return Segment(e, text, WordForm::kToken, type);
          },
          py::arg("text"), py::arg("token_type"));
  m.def(
      "kind_from_name",
      [](const std::string& name) -> py::object {
        const std::optional<quillet::cli::DocKind> kind = quillet::cli::KindFromName(name);
        if (!kind) return py::none();
        return py::str(*kind == quillet::cli::DocKind::kHtml ? "html" : "text");
      },
      py::arg("name"), "'html' or 'text' by a file name's extension, as the quillet command tells; None for neither.");
}
