// The Porter stemmer in its table-driven form, shared by both libraries.
// Stateless and allocation-free; safe on any thread.
#ifndef QUILLET_STEMMER_PORTER_STEMMER_H_
#define QUILLET_STEMMER_PORTER_STEMMER_H_

namespace quillet {

// Stems the NUL-terminated word in place; the result is never longer than the
// input. Words under 3 bytes are left alone; ASCII letters are lowercased up to
// the first byte that is not an ASCII letter, and such a word is not stemmed.
void PorterStem(char* word);

}  // namespace quillet

#endif  // QUILLET_STEMMER_PORTER_STEMMER_H_
