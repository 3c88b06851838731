// Turns the chosen, tagged candidate of a piece into result records: joins
// reduplicated characters, normalises "u?" and "ss" tags, and looks up each
// word's docFreq (through a stemmed copy for a word standing alone).
#ifndef QUILLET_LEXORA_RESULT_BUILDER_H_
#define QUILLET_LEXORA_RESULT_BUILDER_H_

#include <cstdint>

#include "lexora/dictionary.h"
#include "lexora/doc_freq_memo.h"
#include "lexora/result_list.h"
#include "lexora/word_item.h"
#include "stemmer/stem_memo.h"

namespace quillet {

// Where the bytes of an analysed piece came from: piece byte i is input byte
// base + i for every i >= first_mapped (the bytes before it, a begin marker
// written by the analyzer, are no input). The default maps nothing.
struct PieceOrigin {
  int64_t base = 0;
  uint32_t first_mapped = UINT32_MAX;
};

// Appends one record per output word of the candidate to results; word 0 (the
// begin marker or opening pause mark) is skipped. Each record gets the input
// offset of its word through origin (every output word is a run of whole
// consecutive words of the candidate, so its bytes are one span of the
// piece), or kNoInputOffset when the span begins before origin.first_mapped.
// English words are stemmed for their docFreq through stems; every docFreq
// is asked through doc_freqs.
void BuildResults(const CandidateResult& candidate, const LexDictionary& dictionary,
                  ResultList& results, StemMemo& stems, DocFreqMemo& doc_freqs,
                  const PieceOrigin& origin = PieceOrigin());

}  // namespace quillet

#endif  // QUILLET_LEXORA_RESULT_BUILDER_H_
