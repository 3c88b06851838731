// Analysis of one piece up to the choice of its result: atoms and atom
// lattice, the two segmentation passes, tagging of every candidate and the
// choice of the candidate with the highest score.
#ifndef QUILLET_LEXORA_ANALYSE_H_
#define QUILLET_LEXORA_ANALYSE_H_

#include "lexora/dictionary.h"
#include "lexora/segmenter.h"
#include "lexora/tag_context_model.h"
#include "lexora/tagger.h"
#include "lexora/word_item.h"

namespace quillet {

// REQUIRES: piece NUL-terminated, opened by the begin marker or a pause
// mark, and cut by the caller to at most kMaxSegmentedAtoms atoms (further
// atoms are left out). RETURNS: the chosen candidate, owned by the segmenter
// and valid until its next piece; null when the piece yields no candidate.
const CandidateResult* AnalysePiece(Segmenter& segmenter, PosTagger& tagger,
                                    const LexDictionary& dictionary,
                                    const TagContextModel& model, const char* piece);

}  // namespace quillet

#endif  // QUILLET_LEXORA_ANALYSE_H_
