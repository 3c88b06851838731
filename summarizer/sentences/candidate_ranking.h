// The ranking of abstract candidates: sentences in document order go into a
// list kept in non-increasing score order, repeated sentences left out.
//
// Order rules: the first sentence is the first candidate and is not tested.
// A later sentence is left out when it has fewer than two word entries, or
// when its text contains, or is contained in, the first candidate's text or
// the text of a candidate of exactly equal score. Otherwise it goes behind the
// candidates of greater or equal score, except that a score greater than or
// equal to the first candidate's makes it the new first candidate.
#ifndef QUILLET_SUMMARIZER_SENTENCES_CANDIDATE_RANKING_H_
#define QUILLET_SUMMARIZER_SENTENCES_CANDIDATE_RANKING_H_

#include <cstdint>
#include <vector>

namespace quillet {

// One sentence offered to the ranking; its place in the document is its
// index among the offers. 24 bytes: the abstract offers every sentence.
struct RankingOffer {
  const char* text = nullptr;  // the sentence's own text, not a copy
  double score = 0.0;
  int32_t length = 0;          // byte length of text
  bool enough_words = false;   // at least two word entries
};
static_assert(sizeof(RankingOffer) == 24);

struct RankingResult {
  std::vector<uint32_t> ranked;   // the candidates as indices of the offers, best first
  double sum = 0.0;               // scores of the candidates but the first sentence
  uint32_t count = 0;             // how many scores are in `sum`
};

// Ranks `offers` (document order; the first one is the lead sentence). Takes
// O(n log n) overall: groups of equal score are found by hashing, and the
// containment tests within a large group go through a gram index, so each
// costs about the length of the text. Texts must be NUL-terminated.
RankingResult RankCandidates(const std::vector<RankingOffer>& offers);

// The same result by walking a linked list from its head for every sentence:
// quadratic, kept as the reference the fast form is checked against and for
// scores that are not numbers.
RankingResult RankCandidatesByWalk(const std::vector<RankingOffer>& offers);

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_SENTENCES_CANDIDATE_RANKING_H_
