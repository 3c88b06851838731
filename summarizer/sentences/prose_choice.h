// The default mode's choice of abstract sentences: prose only, scored by the
// document's keywords (terms included) and the sentence's place, with each
// further sentence scored down by how much it repeats the ones already chosen
// (maximal marginal relevance). Reads the sentences and their words' weights;
// changes nothing. Single-threaded.
#ifndef QUILLET_SUMMARIZER_SENTENCES_PROSE_CHOICE_H_
#define QUILLET_SUMMARIZER_SENTENCES_PROSE_CHOICE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "summarizer/sentences/sentence_blocks.h"

namespace quillet {

class CStopWords;

// The abstract's length, as the design's selection counts it.
struct AbstractBudget {
  int64_t quota = 0;       // up to quota + 1 sentences within max_length bytes,
  int32_t max_length = 0;
  int32_t min_length = 0;  // then more, best first, until min_length bytes (past max_length)
};

struct ProseChoice {
  std::vector<uint32_t> chosen;  // indices into the sentence list, document order
  // When no candidate fits in max_length bytes (chosen is empty): the best
  // candidate, to stand in; -1 when there is no candidate.
  int64_t stand_in = -1;
};

// Chooses the abstract among `sentences` (document order, the first being the
// document's first sentence; final marks completed). A candidate has two word
// entries or more, is not boilerplate, does not repeat an earlier text, and
// is prose: not read inside code markup, not reading as code, and not a
// heading (fewer than eight word entries and no closing mark in the
// document). When no candidate is prose, the others are candidates after all.
// Words that are stop words (`stop_words`, may be null) or carry a function
// tag count neither for a sentence's content nor for repetition.
// Takes O(n log n + n * k) for n sentences and k chosen, plus the sentences
// that share a word with a chosen one. The best candidates are queued
// queue_room at first (at least one), so that the choice holds about 12
// bytes a sentence; the answer is the same for any room.
inline constexpr size_t kProseQueueRoom = 4096;
ProseChoice ChooseProseSentences(const SentenceDeque& sentences, const AbstractBudget& budget,
                                 const CStopWords* stop_words, size_t queue_room = kProseQueueRoom);

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_SENTENCES_PROSE_CHOICE_H_
