// The quillet program's handling of a document, as its summarize command does
// it: the type (by name, or sniffed as for standard input), the encoding
// (choice, byte-order mark, declared charset, UTF-8 test) and conversion to
// GBK, the pipeline (with the stand-in analyzer), then the summary read back
// and written as JSON and for people. The JSON line must parse, whatever the
// bytes; converted text must be valid UTF-8; sentence cutting must keep every
// byte. The summary reader and the writers also get the raw bytes as a
// summary file.
//
// Input: one byte of options (bits 0-1 encoding choice, bit 2 sniff the type
// instead of naming it, bit 3 HTML name, bits 4-7 width), then the document.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "summarizer/pipeline/parser.h"
#include "fuzz/fuzz_files.h"
#include "tools/quillet/document.h"
#include "tools/quillet/encoding.h"
#include "tools/quillet/summary_file.h"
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

void CheckWriters(const quillet::cli::Summary& summary, std::string_view name, int width) {
  CheckJsonLine(quillet::cli::FormatJson(summary, name));
  // The report shows the file name as given; the rest is converted text.
  const std::string human = quillet::cli::FormatHuman(summary, name, true, width);
  CHECK(!quillet::cli::IsValidUtf8(name) || quillet::cli::IsValidUtf8(human));
  if (summary.abstract) {
    std::string joined;
    for (const std::string& piece : quillet::cli::SplitSentences(*summary.abstract)) joined += piece;
    CHECK(joined == *summary.abstract);
  }
}

std::string Summarize(const std::string& gbk, DocKind kind) {
  static quillet::CReadFile* doc = new quillet::CReadFile();
  const std::string& dir = quillet::fuzz::ScratchDir();
  static const std::string input = dir + "document";
  static const std::string output = dir + "summary";
  static const std::string stop_words = std::string(QUILLET_GOLDEN_DATA) + "StopWord.dic";
  quillet::fuzz::WriteFile(input, reinterpret_cast<const uint8_t*>(gbk.data()), gbk.size());
  quillet::SummarizeDocument(*doc, input.c_str(), output.c_str(), stop_words.c_str(),
                             kind == DocKind::kHtml ? quillet::DocType::kHtml : quillet::DocType::kText);
  std::ifstream in(output, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  const quillet::cli::GbkText text = quillet::cli::ToEngineText(bytes, choice, *kind == DocKind::kHtml);
  CHECK(quillet::cli::IsValidUtf8(quillet::cli::GbkToUtf8(text.bytes)));
  CHECK(quillet::cli::IsValidUtf8(quillet::cli::GbkToUtf8(bytes)));

  const std::string summary_file = Summarize(text.bytes, *kind);
  CheckWriters(quillet::cli::ParseSummary(summary_file), bytes, width);
  CheckWriters(quillet::cli::ParseSummary(bytes), name, width);
  CheckJsonLine(quillet::cli::FormatJsonError(bytes, bytes));
  return 0;
}
