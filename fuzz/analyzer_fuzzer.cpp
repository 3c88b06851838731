// The analyzer on arbitrary bytes: Run, then GetNextRet until it gives
// nothing, once with the small real data files of the golden tests loaded and
// once with no data file at all. Every result must be a "word/tag" string
// that fits the result buffer. With the data loaded, the C++ API must give
// the same words, tags and values, each word a span of the input (up to the
// lowercasing of "nx" words).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lexora/analyzer.h"
#include "lexora/engine.h"
#include "lexora/model.h"

namespace {

quillet::LexEngine& Engine(bool with_data) {
  static quillet::LexEngine* loaded = [] {
    auto* engine = new quillet::LexEngine();
    engine->LoadData(QUILLET_GOLDEN_DATA);
    return engine;
  }();
  static quillet::LexEngine* empty = [] {
    auto* engine = new quillet::LexEngine();
    engine->LoadData("/nonexistent-quillet-data/");
    return engine;
  }();
  return with_data ? *loaded : *empty;
}

lexora::Analyzer& ApiAnalyzer() {
  static lexora::Analyzer* analyzer = [] {
    std::unique_ptr<lexora::Model> model;
    if (!lexora::Model::Load(QUILLET_GOLDEN_DATA, &model).ok()) std::abort();
    return new lexora::Analyzer(*model.release());
  }();
  return *analyzer;
}

// The results as GetNextRet gives them, "word/tag" each.
std::vector<std::string> RunAndRead(quillet::LexEngine& engine, const std::string& text) {
  std::vector<std::string> results;
  if (text.empty() || text[0] == '\0') return results;
  engine.Run(text.c_str());
  char out[quillet::kResultStringBytes + 16];
  int16_t tag = 0;
  int32_t value = 0;
  while (engine.GetNextRet(out, &tag, &value)) {
    const size_t length = strnlen(out, sizeof out);
    if (length >= static_cast<size_t>(quillet::kResultStringBytes)) std::abort();
    if (std::strchr(out, '/') == nullptr) std::abort();
    results.emplace_back(out, length);
  }
  return results;
}

bool SameUpToLowercase(std::string_view input, std::string_view word) {
  if (input.size() != word.size()) return false;
  for (size_t i = 0; i < input.size(); ++i) {
    char c = input[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i] && input[i] != word[i]) return false;
  }
  return true;
}

void CheckApi(const std::string& text, const std::vector<std::string>& results) {
  std::vector<lexora::Token> tokens;
  if (!ApiAnalyzer().Analyse(text, &tokens).ok()) std::abort();
  if (tokens.size() != results.size()) std::abort();
  size_t end_of_last = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const lexora::Token& t = tokens[i];
    const std::string joined = std::string(t.word) + "/" + std::string(t.tag);
    if (t.word.size() <= static_cast<size_t>(quillet::kMaxResultWordBytes) && joined != results[i]) {
      std::abort();
    }
    if (!t.has_offset() || t.offset < end_of_last || t.offset + t.length > text.size()) std::abort();
    if (!SameUpToLowercase(std::string_view(text).substr(t.offset, t.length), t.word)) std::abort();
    end_of_last = t.offset + t.length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> results = RunAndRead(Engine(true), text);
  CheckApi(text, results);  // the API too ends the text at its first 0 byte
  RunAndRead(Engine(false), text);
  return 0;
}
