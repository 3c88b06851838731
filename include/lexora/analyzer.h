// Lexical analysis of GBK text with a loaded Model: the words of a text with
// their part-of-speech tags and document frequencies, exactly as the C
// functions Run and GetNextRet give them, plus where each word lies in the
// text.
// An Analyzer holds the working state of one call (atoms, lattices, paths,
// candidates, results, and the dictionary's answers for recent short texts;
// a few MB, made at its first call and reused). It is
// not thread-safe: use one per thread. Analyzers on any number of threads may
// share one Model. An Analyzer borrows its Model, which must outlive it.
// Calls report running out of memory as a Status and never throw.
#ifndef LEXORA_ANALYZER_H_
#define LEXORA_ANALYZER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lexora/export.h"
#include "lexora/model.h"
#include "lexora/status.h"

namespace lexora {

// One word of a text. word and tag view memory of the Analyzer that made the
// token: they stay valid until its next Analyse call or its destruction.
struct Token {
  static constexpr size_t kNoOffset = static_cast<size_t>(-1);

  // The whole word (never cut). For the tag "nx" its ASCII letters are
  // lowercased, stepping over double-byte characters, as GetNextRet does;
  // so word + "/" + tag is GetNextRet's string whenever the word has at most
  // 236 bytes (GetNextRet cuts longer ones).
  std::string_view word;
  std::string_view tag;    // the tag letters ("n", "nx", ...); empty for a word with no tag
  int16_t tag_value = 0;   // the tag as GetNextRet gives it: first letter in the high byte
  int32_t value = 0;       // the word's document frequency, as GetNextRet gives it
  // The input bytes [offset, offset + length) are the word (before any
  // lowercasing); kNoOffset and length 0 for a word that is no span of the
  // input, which the analysis does not make today.
  size_t offset = kNoOffset;
  size_t length = 0;

  bool has_offset() const { return offset != kNoOffset; }
};

// A Token that owns its strings, for results kept past the next call.
struct OwnedToken {
  std::string word;
  std::string tag;
  int16_t tag_value = 0;
  int32_t value = 0;
  size_t offset = Token::kNoOffset;
  size_t length = 0;

  bool has_offset() const { return offset != Token::kNoOffset; }
};

class LEXORA_EXPORT Analyzer {
 public:
  // Borrows model; allocates nothing until the first Analyse.
  explicit Analyzer(const Model& model) noexcept;
  ~Analyzer();
  Analyzer(const Analyzer&) = delete;
  Analyzer& operator=(const Analyzer&) = delete;

  // Analyses text, GBK bytes that end at its first 0 byte (if any) as Run's
  // text does, and replaces the contents of *tokens with its words in text
  // order. An empty text gives no tokens. *tokens keeps its capacity: reused
  // from call to call, it needs no allocation once warm.
  // REQUIRES: tokens non-null.
  // RETURNS: OK; or kOutOfMemory with *tokens empty (the Analyzer stays
  // usable). Tokens of the first overload view this Analyzer's memory (see
  // Token); the second copies them into owned strings.
  Status Analyse(std::string_view text, std::vector<Token>* tokens);
  Status Analyse(std::string_view text, std::vector<OwnedToken>* tokens);

  // Frees the working state, which the next Analyse makes anew: for a caller
  // done with a large text that goes on with other work. Tokens of the last
  // call become invalid.
  void ReleaseMemory() noexcept;

 private:
  struct Impl;

  const Model& model_;
  std::unique_ptr<Impl> impl_;  // made by the first Analyse
};

}  // namespace lexora

#endif  // LEXORA_ANALYZER_H_
