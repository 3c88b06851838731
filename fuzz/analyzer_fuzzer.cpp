// The analyzer on arbitrary bytes: Run, then GetNextRet until it gives
// nothing, once with the small real data files of the golden tests loaded and
// once with no data file at all. Every result must be a "word/tag" string
// that fits the result buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lexora/engine.h"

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

void RunAndRead(quillet::LexEngine& engine, const std::string& text) {
  if (text.empty() || text[0] == '\0') return;
  engine.Run(text.c_str());
  char out[quillet::kResultStringBytes + 16];
  int16_t tag = 0;
  int32_t value = 0;
  while (engine.GetNextRet(out, &tag, &value)) {
    const size_t length = strnlen(out, sizeof out);
    if (length >= static_cast<size_t>(quillet::kResultStringBytes)) std::abort();
    if (std::strchr(out, '/') == nullptr) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  RunAndRead(Engine(true), text);
  RunAndRead(Engine(false), text);
  return 0;
}
