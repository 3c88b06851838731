// The analyzer alone, for `quillet segment`: GBK text in, word/tag results out.
//
// Owns the process's one analyzer engine from construction to destruction
// (Init / UnInit of liblexora.so). No other Segmenter or Summarizer may live at
// the same time in the process. Not thread-safe.
#ifndef QUILLET_INCLUDE_QUILLET_SEGMENTER_H_
#define QUILLET_INCLUDE_QUILLET_SEGMENTER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/export.h"

namespace quillet::api {

// One analyzer result.
struct QUILLET_API Token {
  std::string text;   // the analyzer's result string: word, "/", tag letters
  std::string word;   // the word alone
  std::string tag;    // the tag letters alone (may be empty)
  int16_t tag_value = 0;
  int32_t value = 0;  // the word's document frequency from the dictionary
};

class QUILLET_API Segmenter {
 public:
  Segmenter();   // starts the analyzer (loads the data files once)
  ~Segmenter();  // shuts it down
  Segmenter(const Segmenter&) = delete;
  Segmenter& operator=(const Segmenter&) = delete;

  // Analyses one GBK text. ASCII letters are lowercased first, as the
  // summarizing pipeline does; a 0 byte ends the text. An empty text gives no
  // token. RETURNS: the tokens in text order.
  std::vector<Token> Segment(std::string_view gbk_text);
};

}  // namespace quillet::api

#endif  // QUILLET_INCLUDE_QUILLET_SEGMENTER_H_
