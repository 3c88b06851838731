// One document of arbitrary bytes through the whole pipeline: reading (as
// HTML when QUILLET_FUZZ_HTML is 1, else as plain text), words, keywords,
// abstract and the summary file. Linked with the stand-in analyzer. One
// pipeline object serves every input, as in the quillet program, so state
// left over from one document would show in the next.
#include <cstddef>
#include <cstdint>
#include <string>

#include "summarizer/pipeline/parser.h"
#include "fuzz/fuzz_files.h"

#ifndef QUILLET_FUZZ_HTML
#error "QUILLET_FUZZ_HTML must be 0 or 1"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static quillet::CReadFile* doc = new quillet::CReadFile();
  const std::string& dir = quillet::fuzz::ScratchDir();
  static const std::string input = dir + (QUILLET_FUZZ_HTML ? "page.htm" : "page.txt");
  static const std::string output = dir + "summary.txt";
  static const std::string stop_words = std::string(QUILLET_GOLDEN_DATA) + "StopWord.dic";
  quillet::fuzz::WriteFile(input, data, size);
  quillet::SummarizeDocument(*doc, input.c_str(), output.c_str(), stop_words.c_str(),
                             QUILLET_FUZZ_HTML ? quillet::DocType::kHtml : quillet::DocType::kText);
  return 0;
}
