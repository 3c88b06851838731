/*
 * Cuts a piece into atoms held as end-to-end bytes, boundary offsets and classes, in buffers that
 * each Split overwrites.
 */
#include "lexora/atom_spans.h"

#include <algorithm>
#include <cstring>

namespace quillet {

AtomSpans::AtomSpans()
    : bytes_(MakeZeroed<char[]>(static_cast<size_t>(kMaxAtoms) * kMaxAtomBytes + kReadAhead)),
      offsets_(kMaxAtoms + 1),
      classes_(kMaxAtoms) {}

size_t AtomSpans::Split(const char* piece, int max_atoms) {
  const int limit = std::clamp(max_atoms, 0, kMaxAtoms);
  const char* p = piece;
  int count = 0;
  offsets_[0] = 0;
  if (count < limit && StartsWithMarker(p)) {
    classes_[count] = kClassMarker;
    p += kBeginMarker.size();
    offsets_[++count] = static_cast<uint32_t>(p - piece);
  }
  while (*p != '\0' && count < limit) {
    p += NextAtom(p, &classes_[count]);
    // The begin marker and one Chinese character give offsets 0, 6, 8.
    offsets_[++count] = static_cast<uint32_t>(p - piece);
  }
  count_ = count;
  const size_t length = static_cast<size_t>(p - piece);
  std::memcpy(bytes_.get(), piece, length);
  // Without this, bytes of a longer earlier piece could remain in the read-ahead.
  std::memset(bytes_.get() + length, 0, kReadAhead);
  return length;
}

}  // namespace quillet
