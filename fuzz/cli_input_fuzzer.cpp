// The quillet program's handling of a document, as its summarize command does
// it: the type (by name, or sniffed as for standard input), the encoding
// (choice, byte-order mark, declared charset, UTF-8 test) and conversion to
// GBK (with character references decoded or not), the pipeline (with the
// stand-in analyzer), then the summary written as JSON and for people. The
// JSON line must parse, whatever the bytes; converted text must be valid
// UTF-8. The writers also get a summary whose every text is the raw bytes.
//
// Input: one byte of options (bits 0-1 encoding choice, bit 2 sniff the type
// instead of naming it, bit 3 HTML name, bit 4 decode character references,
// bits 4-7 width), then the document.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "summarizer/pipeline/parser.h"
#include "tools/quillet/document.h"
#include "tools/quillet/encoding.h"
#include "tools/quillet/summary_format.h"

namespace {

using quillet::cli::DocKind;
using quillet::cli::EncodingChoice;

// Stops with the failed condition named, so that a finding explains itself.
#define CHECK(condition)                                                        \
  do {                                                                          \
    if (!(condition)) {                                                         \
      std::fprintf(stderr, "CHECK failed at line %d: %s\n", __LINE__, #condition); \
      std::abort();                                                             \
    }                                                                           \
  } while (false)

// One JSON value on one line, ending in a newline.
void CheckJsonLine(const std::string& line) {
  CHECK(!line.empty() && line.back() == '\n');
  CHECK(line.find('\n') == line.size() - 1);
  CHECK(nlohmann::json::accept(line));
}

void CheckWriters(const quillet::api::Summary& summary, std::string_view name, int width) {
  CheckJsonLine(quillet::cli::FormatJson(summary, name));
  // The report shows the file name as given; the rest is converted text.
  const std::string human = quillet::cli::FormatHuman(summary, name, true, width);
  CHECK(!quillet::cli::IsValidUtf8(name) || quillet::cli::IsValidUtf8(human));
}

quillet::api::Summary Summarize(const std::string& gbk, DocKind kind) {
  static quillet::CReadFile* doc = [] {
    auto* d = new quillet::CReadFile();
    d->StopWords().Load((std::string(QUILLET_GOLDEN_DATA) + "StopWord.dic").c_str());
    return d;
  }();
  quillet::api::Summary summary;
  quillet::SummarizeBytes(*doc, gbk, kind == DocKind::kHtml ? quillet::DocType::kHtml : quillet::DocType::kText,
                          quillet::SummaryMode::kDefault, &summary);
  return summary;
}

// A summary whose every text is the given bytes, as no document makes one.
quillet::api::Summary SummaryOfBytes(std::string_view bytes) {
  quillet::api::Summary summary;
  summary.title = std::string(bytes);
  summary.display_title = std::string(bytes);
  summary.keywords.push_back({.text = std::string(bytes), .weight = 0.5, .term = true});
  summary.abstract.push_back({.text = std::string(bytes), .index = 1});
  summary.abstract_block = "x";
  return summary;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr EncodingChoice kChoices[] = {EncodingChoice::kAuto, EncodingChoice::kGbk,
                                         EncodingChoice::kUtf8, EncodingChoice::kAuto};
  const EncodingChoice choice = kChoices[options & 3];
  const std::string name = (options & 8) != 0 ? "page.Html" : "notes.TXT";
  const int width = 20 + (options >> 4) * 8;

  // The bytes as a file name, and as the name shown in the output.
  quillet::cli::KindFromName(bytes);
  std::optional<DocKind> kind = (options & 4) != 0 ? quillet::cli::SniffKind(bytes)
                                                   : quillet::cli::KindFromName(name);
  CHECK(kind.has_value());
  quillet::cli::DeclaredCharset(bytes);
  const bool decode_references = (options & 16) != 0;
  const quillet::cli::GbkText text =
      quillet::cli::ToEngineText(bytes, choice, *kind == DocKind::kHtml, decode_references);
  CHECK(quillet::cli::IsValidUtf8(quillet::cli::GbkToUtf8(text.bytes)));
  CHECK(quillet::cli::IsValidUtf8(quillet::cli::GbkToUtf8(bytes)));

  CheckWriters(Summarize(text.bytes, *kind), bytes, width);
  CheckWriters(SummaryOfBytes(bytes), name, width);
  CheckJsonLine(quillet::cli::FormatJsonError(bytes, bytes));
  return 0;
}
