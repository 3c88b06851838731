// The working state of one analysis: the segmenter (atoms, both lattices,
// paths, candidates), the tagger's tables, the result list and the piece
// buffer, all sized once and rewound by every Run, so that no result carries
// over from one run to the next (only caches of stems and of short pieces'
// records, which change no result, are kept). It borrows a LexModel, which must outlive
// it, and only reads it. One thread at a time may use a RunState; any number
// of RunStates on as many threads may share one model.
#ifndef QUILLET_LEXORA_RUN_STATE_H_
#define QUILLET_LEXORA_RUN_STATE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lexora/lex_model.h"
#include "lexora/result_builder.h"
#include "lexora/piece_memo.h"
#include "lexora/result_list.h"
#include "stemmer/stem_memo.h"

namespace quillet {

class Segmenter;
class PosTagger;

// Size of the result string, terminator included.
inline constexpr int kResultStringBytes = 240;
// Longest word in a result string: the word, "/", two tag letters and the
// terminator fit in kResultStringBytes; a longer word is cut (at a character
// boundary) in the string only.
inline constexpr int kMaxResultWordBytes = kResultStringBytes - 4;
// Atoms of a piece analysed at once, the begin marker or opening pause mark
// included. A longer piece is cut here and the rest analysed as a further
// piece opened by the begin marker. 998 atoms is the most that a path of
// 1000 entries (vertices and end mark) can cross, so every shorter piece is
// analysed whole, and a long run of unknown characters still reaches the
// no-path cost and yields nothing, as it does without any cut.
inline constexpr int kMaxPieceAtoms = 998;

class RunState {
 public:
  // Builds the working state (several MB). Throws std::bad_alloc only.
  explicit RunState(const LexModel& model);
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // Empties the results, analyses the text piece by piece and rewinds the
  // cursor. Each record gets the offset of its word in text. The text is
  // taken whole: the callers end it at its first 0 byte. On std::bad_alloc
  // the records appended so far stay readable.
  void Run(std::string_view text);

  // Writes the next result as "word/tag" into out (kResultStringBytes), its
  // tag and docFreq through the pointers, and moves on. An "nx" word is
  // lowercased in its record. RETURNS: false, touching nothing, past the last.
  bool GetNextRet(char* out, int16_t* tag, int32_t* value);

  const ResultList& results() const { return *results_; }
  ResultList& results() { return *results_; }

 private:
  // Analyses piece_[0, length) (NUL-terminated there), cut every
  // kMaxPieceAtoms atoms.
  void AnalysePieceChecked(size_t length, PieceOrigin origin);
  // piece is NUL-terminated at piece[length].
  void AnalyseOnePiece(const char* piece, size_t length, const PieceOrigin& origin);

  const LexModel& model_;
  std::unique_ptr<ResultList> results_;
  std::unique_ptr<Segmenter> segmenter_;
  std::unique_ptr<PosTagger> tagger_;
  std::string piece_;  // the piece being gathered; grows, never shrinks
  StemMemo stems_;     // stems of the English words met so far (a cache only)
  DocFreqMemo doc_freqs_;  // docFreq values of the dictionary words met (a cache only)
  PieceMemo pieces_;   // records of the short pieces met so far (a cache only)
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_RUN_STATE_H_
