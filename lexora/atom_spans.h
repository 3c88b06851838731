// The atoms of a piece laid end to end, so that the text of atoms a .. b-1 is
// one view: the segmenter's segments and words are such spans.
#ifndef QUILLET_LEXORA_ATOM_SPANS_H_
#define QUILLET_LEXORA_ATOM_SPANS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lexora/atoms.h"
#include "lexora/zeroed_block.h"

namespace quillet {

// Buffers are sized once for a piece of kMaxAtoms atoms; not thread-safe.
class AtomSpans {
 public:
  // Bytes that can be read past the last atom (zero), so that a short word,
  // or a word's first eight bytes, can be read at once.
  static constexpr size_t kReadAhead = 16;

  AtomSpans();

  // Splits the NUL-terminated piece into its first min(max_atoms, kMaxAtoms)
  // atoms: single characters, or runs that segmentation never splits. A
  // leading begin marker is atom 0, of class kClassMarker. RETURNS: the bytes
  // of the piece those atoms take.
  size_t Split(const char* piece, int max_atoms);

  int count() const { return count_; }
  int char_class(int i) const { return classes_[i]; }
  // Text of atoms a .. b-1; empty unless 0 <= a < b <= count().
  std::string_view Text(int64_t a, int64_t b) const {
    if (a < 0 || b > count_ || a >= b) return {};
    return std::string_view(bytes_.get() + offsets_[a], offsets_[b] - offsets_[a]);
  }
  std::string_view Atom(int i) const { return Text(i, i + 1); }
  // Byte offset of atom a in the piece (the atoms are its bytes end to end).
  // REQUIRES: 0 <= a <= count().
  uint32_t Offset(int64_t a) const { return offsets_[a]; }
  // The atoms' bytes, kReadAhead more after them, and the count() + 1
  // offsets of their starts and end.
  const char* bytes() const { return bytes_.get(); }
  const uint32_t* offsets() const { return offsets_.data(); }

 private:
  ZeroedBlock<char[]> bytes_;  // sized for the longest piece, its pages touched as pieces need them
  std::vector<uint32_t> offsets_;  // count_ + 1 entries
  std::vector<int> classes_;
  int count_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_ATOM_SPANS_H_
