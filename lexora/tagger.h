// Part-of-speech tagging of a candidate: a first-order Viterbi search over
// the tag statistics, in chunks that end at words whose tag is already
// certain; and the score by which one candidate of a piece is chosen.
#ifndef QUILLET_LEXORA_TAGGER_H_
#define QUILLET_LEXORA_TAGGER_H_

#include <cstdint>

#include "lexora/costs.h"
#include "lexora/dictionary.h"
#include "lexora/tag_context_model.h"
#include "lexora/word_item.h"

namespace quillet {

// Positions of one chunk: the carried context, the words and the sentinel.
inline constexpr int kChunkPositions = 120;
// Words of a chunk; a longer run of ambiguous words continues in a new chunk.
inline constexpr int kMaxChunkWords = kChunkPositions - 2;
// Candidate slots of a position, the end mark included.
inline constexpr int kTagSlots = kMaxWordTags + 1;

// Tag values with a meaning of their own in the search.
inline constexpr int32_t kContextStartTag = 0;  // context at a piece's start
inline constexpr int32_t kSentinelTag = 1;      // end sentinel of a chunk

// Working tables are reused for every chunk; the dictionary and statistics
// are borrowed for each call. Not thread-safe.
class PosTagger {
 public:
  PosTagger() = default;
  PosTagger(const PosTagger&) = delete;
  PosTagger& operator=(const PosTagger&) = delete;

  // Gives every word of the candidate its final tag, and a dictionary word
  // with a cost above 0 the cost of its chosen tag. REQUIRES: the candidate
  // comes from the segmenter, whose words with a certain tag and a cost
  // above 0 are dictionary words of that one tag, priced by it already.
  void TagResult(CandidateResult& result, const LexDictionary& dictionary,
                 const TagContextModel& model);
  // Sum of the word costs and the tag transition terms of the candidate.
  double ScoreResult(const CandidateResult& result, const TagContextModel& model) const;

 private:
  struct Slot {
    int32_t tag;
    double cost;
    int back;           // chosen slot at the previous position
    int32_t frequency;  // the dictionary's count of the word under tag
    int index;          // the tag's TagIndex in the statistics
  };
  struct Position {
    bool has_text;
    int32_t word_tag;  // the word's tag before tagging
    int count;         // slots in use; slot[count] is the end mark
    Slot slot[kTagSlots];
  };

  // The one slot of a word whose tag is certain (above 0).
  static Slot CertainSlot(const WordItem& word, const TagContextModel& model);
  // The cost of a word under its chosen tag, as the dictionary gives it.
  double ChosenCost(const Position& position, const WordItem& word,
                    const LexDictionary& dictionary);

  // Fills positions 1.. from word c; RETURNS the next c (-1 when done).
  int FillChunk(const CandidateResult& result, int c, const LexDictionary& dictionary,
                const TagContextModel& model);
  void FillWord(Position& position, const WordItem& word, const LexDictionary& dictionary,
                const TagContextModel& model);
  void Search(const TagContextModel& model);
  void Apply(CandidateResult& result, int c, const LexDictionary& dictionary);

  Position positions_[kChunkPositions];
  int used_ = 0;  // positions in use
  int32_t chosen_[kChunkPositions + 1];
  LogCountMemo log_count_;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_TAGGER_H_
