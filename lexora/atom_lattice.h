// The atom lattice of a piece: one edge per atom, priced by its class, and
// one edge per dictionary word found from each atom onwards.
#ifndef QUILLET_LEXORA_ATOM_LATTICE_H_
#define QUILLET_LEXORA_ATOM_LATTICE_H_

#include "lexora/atom_spans.h"
#include "lexora/costs.h"
#include "lexora/dictionary.h"
#include "lexora/lattice.h"
#include "lexora/prefix_memo.h"

namespace quillet {

// Clears the lattice and fills it for the atoms. A word is extended atom by
// atom while FindPrefix reports an entry; words longer than kMaxWordBytes
// are never tried. After a number, 年 or 月 followed by one of 末内中底前间初
// is not a word, and nothing longer from that atom is tried.
// log_count and memo are the caller's working state for the word costs and
// the look-ups.
void FillAtomLattice(const AtomSpans& atoms, const LexDictionary& dictionary,
                     LogCountMemo& log_count, PrefixMemo& memo, WordLattice& lattice);

}  // namespace quillet

#endif  // QUILLET_LEXORA_ATOM_LATTICE_H_
