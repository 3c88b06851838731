/*
 * Keeps stems in an open-addressed hash table with linear probing, so a repeated word gets its
 * stem by a copy instead of another PorterStem run. A miss stems the word and fills the free slot
 * where the probe stopped.
 */
#include "stemmer/stem_memo.h"

#include <cstring>

#include "stemmer/porter_stemmer.h"

namespace quillet {
namespace {

constexpr size_t kFirstSlots = 1024;

// FNV-1a over the word's bytes, never 0 (0 marks a free slot).
uint32_t HashOf(const char* word, size_t length) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<unsigned char>(word[i])) * 16777619u;
  }
  return hash != 0 ? hash : 1;
}

}  // namespace

// Goes from no slots to 1024, then doubles up to 65536; the next call drops all words and returns
// to 1024.
void StemMemo::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  const size_t size = old.empty() || old.size() >= 2 * kMaxWords ? kFirstSlots : 2 * old.size();
  slots_.assign(size, Slot{});
  used_ = 0;
  if (old.size() >= 2 * kMaxWords) return;  // full: start afresh
  const size_t mask = size - 1;
  for (const Slot& slot : old) {
    if (slot.hash == 0) continue;
    // The old words are distinct, so finding a free slot needs no comparison.
    size_t at = slot.hash & mask;
    while (slots_[at].hash != 0) at = (at + 1) & mask;
    slots_[at] = slot;
    ++used_;
  }
}

void StemMemo::Stem(char* word) {
  const size_t length = std::strlen(word);
  // PorterStem leaves these alone: no look-up needed.
  if (length < 3) return;
  if (length > kMaxRememberedBytes) {
    PorterStem(word);
    return;
  }
  // Must precede the probe, since growing moves slots; the free half guarantees that the probe
  // ends. With 1024 slots, 512 words used trigger it.
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const uint32_t hash = HashOf(word, length);
  const size_t mask = slots_.size() - 1;
  size_t at = hash & mask;
  for (; slots_[at].hash != 0; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.hash == hash && slot.word_length == length && std::memcmp(slot.word, word, length) == 0) {
      std::memcpy(word, slot.stem, slot.stem_length);
      word[slot.stem_length] = '\0';
      return;
    }
  }
  Slot& slot = slots_[at];
  // Saved before PorterStem overwrites the word in place.
  std::memcpy(slot.word, word, length);
  PorterStem(word);
  const size_t stem_length = std::strlen(word);
  std::memcpy(slot.stem, word, stem_length);
  slot.hash = hash;
  slot.word_length = static_cast<uint8_t>(length);
  slot.stem_length = static_cast<uint8_t>(stem_length);
  ++used_;
}

}  // namespace quillet
