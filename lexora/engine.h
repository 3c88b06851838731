// The analyzer's one engine: it owns, in order of construction, the result
// list, the segmenter, the dictionary and the tagger with its statistics.
// One per process, reached through the process-wide pointer below; the four
// C exports drive it. Not thread-safe: calls must not overlap.
#ifndef QUILLET_LEXORA_ENGINE_H_
#define QUILLET_LEXORA_ENGINE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "lexora/dictionary.h"
#include "lexora/result_list.h"
#include "lexora/tag_context_model.h"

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

class LexEngine {
 public:
  // Builds the components; loads nothing. Throws std::bad_alloc only.
  LexEngine();
  virtual ~LexEngine();
  LexEngine(const LexEngine&) = delete;
  LexEngine& operator=(const LexEngine&) = delete;

  // Loads "DoZezu.dic", "lexical.ctx" then "Modify.txt" from the folder (with
  // a trailing "/"); missing or damaged files are skipped silently.
  void LoadData(const std::string& folder);

  // Empties the results, analyses the text piece by piece and rewinds the
  // cursor. REQUIRES: text non-null and not empty.
  void Run(const char* text);

  // Writes the next result as "word/tag" into out (kResultStringBytes), its
  // tag and docFreq through the pointers, and moves on. An "nx" word is
  // lowercased in its record. RETURNS: false, touching nothing, past the last.
  bool GetNextRet(char* out, int16_t* tag, int32_t* value);

  const LexDictionary& dictionary() const { return *dictionary_; }
  const TagContextModel& model() const { return *model_; }
  const ResultList& results() const { return *results_; }

 private:
  void AnalysePieceChecked(const char* piece, size_t length);
  void AnalyseOnePiece(const char* piece);

  std::unique_ptr<ResultList> results_;
  std::unique_ptr<Segmenter> segmenter_;
  std::unique_ptr<LexDictionary> dictionary_;
  std::unique_ptr<PosTagger> tagger_;
  std::unique_ptr<TagContextModel> model_;
  std::string piece_;    // the piece being gathered; grows, never shrinks
  std::string overflow_;  // scratch for cutting an over-long piece
};

// The process-wide engine pointer: null while no engine exists.
LexEngine*& ProcessEngine();

}  // namespace quillet

#endif  // QUILLET_LEXORA_ENGINE_H_
