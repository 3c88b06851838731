// The records of short pieces analysed before, so that a piece met again
// (every English word is a piece of its own, and short Chinese phrases recur)
// is answered without a second analysis. A piece's analysis depends on its
// bytes alone, so a replay appends exactly what the analysis would. Per-call
// state: one thread at a time. Bounded: past kMaxPieces pieces or
// kMaxBytes bytes it forgets everything and starts afresh.
#ifndef QUILLET_LEXORA_PIECE_MEMO_H_
#define QUILLET_LEXORA_PIECE_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lexora/result_builder.h"
#include "lexora/result_list.h"

namespace quillet {

class PieceMemo {
 public:
  // Longest piece remembered, its opening marker included.
  static constexpr size_t kMaxPieceBytes = 40;
  static constexpr size_t kMaxPieces = size_t{1} << 15;
  static constexpr size_t kMaxBytes = size_t{4} << 20;

  // The hash that Replay and Remember take for piece.
  static uint32_t HashOf(std::string_view piece);
  // Appends the records remembered for piece, their input offsets placed
  // through origin as the result builder places them. RETURNS: false,
  // appending nothing, when the piece is not remembered.
  bool Replay(std::string_view piece, uint32_t hash, const PieceOrigin& origin,
              ResultList& results) const;
  // Remembers records first .. results.size() - 1 as the analysis of piece
  // (placed through origin), which Replay has just not found, when the piece
  // has been met before (most pieces of a Chinese text are met once, and
  // copying them would only cost). A piece too long, or one whose records
  // cannot be told by their place in the piece, is not remembered. Throws
  // std::bad_alloc only.
  void Remember(std::string_view piece, uint32_t hash, const PieceOrigin& origin,
                const ResultList& results, size_t first);

 private:
  struct Slot {
    uint32_t hash = 0;  // 0: free
    uint32_t key = 0;   // the piece's bytes in bytes_
    uint32_t key_length = 0;
    uint32_t records = 0;  // its first record in records_
    uint32_t record_count = 0;
  };
  struct Record {
    uint32_t text;  // in bytes_
    uint32_t length;
    uint32_t place;  // the word's offset in the piece
    PosTag tag;
    int32_t doc_freq;
  };

  const Slot* Find(std::string_view piece, uint32_t hash) const;
  void Reset(size_t slots);
  // Puts slot in the first free place from its hash on.
  void Place(const Slot& slot);

  static constexpr size_t kSeenSlots = size_t{1} << 16;

  std::vector<uint16_t> seen_;  // high halves of the hashes of pieces met and not remembered, by low half
  std::vector<Slot> slots_;     // a power of two, at most half full
  size_t used_ = 0;
  std::vector<Record> records_;
  std::vector<char> bytes_;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_PIECE_MEMO_H_
