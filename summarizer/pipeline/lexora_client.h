// CLexora: the pipeline's client of the analyzer library's C functions.
// Building it starts the analyzer (Init) and destroying it shuts it down
// (UnInit); the library keeps one engine per process, so only one CLexora may
// live at a time. Holds no data; single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_PIPELINE_LEXORA_CLIENT_H_
#define QUILLET_SUMMARIZER_PIPELINE_LEXORA_CLIENT_H_

#include <cstdint>

#include "summarizer/pipeline/word_analyzer.h"

namespace quillet {

class CLexora : public WordAnalyzer {
 public:
  CLexora();
  ~CLexora() override;
  CLexora(const CLexora&) = delete;
  CLexora& operator=(const CLexora&) = delete;

  // Lowercases the ASCII letters of `text` in place (stepping over two-byte
  // characters) and hands it to the analyzer. Null or "" does nothing.
  void Run(char* text) override;
  // RETURNS: the next "word/tag" result or null; a pointer into the library's
  // buffer, valid until the next call. Sets *tag and *value when not null.
  const char* GetNextRet(int16_t* tag, int32_t* value) override;

  // The in-place lowercasing of Run, on its own.
  static void LowerAscii(char* text);
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_PIPELINE_LEXORA_CLIENT_H_
