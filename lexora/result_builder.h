// Turns the chosen, tagged candidate of a piece into result records: joins
// reduplicated characters, normalises "u?" and "ss" tags, and looks up each
// word's docFreq (through a stemmed copy for a word standing alone).
#ifndef QUILLET_LEXORA_RESULT_BUILDER_H_
#define QUILLET_LEXORA_RESULT_BUILDER_H_

#include "lexora/dictionary.h"
#include "lexora/result_list.h"
#include "lexora/word_item.h"

namespace quillet {

// Appends one record per output word of the candidate to results; word 0 (the
// begin marker or opening pause mark) is skipped.
void BuildResults(const CandidateResult& candidate, const LexDictionary& dictionary,
                  ResultList& results);

}  // namespace quillet

#endif  // QUILLET_LEXORA_RESULT_BUILDER_H_
