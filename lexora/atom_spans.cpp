#include "lexora/atom_spans.h"

#include <algorithm>
#include <cstring>

namespace quillet {

AtomSpans::AtomSpans()
    : bytes_(static_cast<size_t>(kMaxAtoms) * kMaxAtomBytes + 1),
      offsets_(kMaxAtoms + 1),
      classes_(kMaxAtoms) {}

void AtomSpans::Assign(const AtomTable& table, int max_atoms) {
  count_ = std::clamp(std::min(table.count, max_atoms), 0, kMaxAtoms);
  uint32_t at = 0;
  offsets_[0] = 0;
  for (int i = 0; i < count_; ++i) {
    const quillet::Atom& atom = table.atoms[i];
    const int length = std::clamp(atom.length, 0, kMaxAtomBytes);
    std::memcpy(bytes_.data() + at, atom.text, static_cast<size_t>(length));
    at += static_cast<uint32_t>(length);
    offsets_[i + 1] = at;
    classes_[i] = atom.char_class;
  }
}

}  // namespace quillet
