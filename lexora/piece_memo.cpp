#include "lexora/piece_memo.h"

#include <cstring>

namespace quillet {
namespace {

constexpr size_t kFirstSlots = 1024;

}  // namespace

// FNV-1a over the piece's bytes, never 0 (0 marks a free slot).
uint32_t PieceMemo::HashOf(std::string_view piece) {
  uint32_t hash = 2166136261u;
  for (const char c : piece) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash != 0 ? hash : 1;
}

const PieceMemo::Slot* PieceMemo::Find(std::string_view piece, uint32_t hash) const {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at].hash != 0; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.hash == hash && slot.key_length == piece.size() &&
        std::memcmp(bytes_.data() + slot.key, piece.data(), piece.size()) == 0) {
      return &slot;
    }
  }
  return nullptr;
}

bool PieceMemo::Replay(std::string_view piece, uint32_t hash, const PieceOrigin& origin,
                       ResultList& results) const {
  if (piece.size() > kMaxPieceBytes) return false;
  const Slot* slot = Find(piece, hash);
  if (slot == nullptr) return false;
  for (uint32_t r = 0; r < slot->record_count; ++r) {
    const Record& record = records_[slot->records + r];
    const int64_t offset = record.place >= origin.first_mapped ? origin.base + record.place : kNoInputOffset;
    results.Append(std::string_view(bytes_.data() + record.text, record.length), record.tag,
                   record.doc_freq, offset);
  }
  return true;
}

void PieceMemo::Reset(size_t slots) {
  slots_.assign(slots, Slot{});
  used_ = 0;
  records_.clear();
  bytes_.clear();
}

void PieceMemo::Remember(std::string_view piece, uint32_t hash, const PieceOrigin& origin,
                         const ResultList& results, size_t first) {
  if (piece.size() > kMaxPieceBytes) return;
  // A piece met for the first time leaves only its hash.
  if (seen_.empty()) seen_.assign(kSeenSlots, 0);
  // The slot is told by the hash's low 16 bits and holds its high 16, so
  // that the two together are the whole hash in half the memory. (A hash
  // whose high half is 0 passes at once: its piece is remembered the first
  // time, which changes no answer.)
  static_assert(kSeenSlots == size_t{1} << 16);
  uint16_t& seen = seen_[hash & (kSeenSlots - 1)];
  const auto high = static_cast<uint16_t>(hash >> 16);
  if (seen != high) {
    seen = high;
    return;
  }
  // Each record must be a span of the piece placed through origin.
  size_t text_bytes = piece.size();
  for (size_t i = first; i < results.size(); ++i) {
    const int64_t offset = results.at(i).input_offset;
    if (offset == kNoInputOffset || offset - origin.base < origin.first_mapped ||
        offset - origin.base > static_cast<int64_t>(piece.size())) {
      return;
    }
    text_bytes += results.at(i).length;
  }
  if (slots_.empty() || used_ + 1 > kMaxPieces || bytes_.size() + text_bytes > kMaxBytes) {
    Reset(kFirstSlots);
  } else if (2 * (used_ + 1) > slots_.size()) {
    // Grow: the slots are placed anew; their records and bytes stay.
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(2 * old.size(), Slot{});
    for (const Slot& slot : old) {
      if (slot.hash != 0) Place(slot);
    }
  }
  size_t at_byte = bytes_.size();
  bytes_.resize(at_byte + text_bytes);
  Slot slot;
  slot.hash = hash;
  slot.key = static_cast<uint32_t>(at_byte);
  slot.key_length = static_cast<uint32_t>(piece.size());
  std::memcpy(bytes_.data() + at_byte, piece.data(), piece.size());
  at_byte += piece.size();
  slot.records = static_cast<uint32_t>(records_.size());
  slot.record_count = static_cast<uint32_t>(results.size() - first);
  for (size_t i = first; i < results.size(); ++i) {
    const ResultList::Record& from = results.at(i);
    Record record;
    record.text = static_cast<uint32_t>(at_byte);
    record.length = from.length;
    record.place = static_cast<uint32_t>(from.input_offset - origin.base);
    record.tag = from.tag;
    record.doc_freq = from.doc_freq;
    std::memcpy(bytes_.data() + at_byte, results.text(i), from.length);
    at_byte += from.length;
    records_.push_back(record);
  }
  Place(slot);
  ++used_;
}

void PieceMemo::Place(const Slot& slot) {
  const size_t mask = slots_.size() - 1;
  size_t at = slot.hash & mask;
  while (slots_[at].hash != 0) at = (at + 1) & mask;
  slots_[at] = slot;
}

}  // namespace quillet
