// The engine of the C exports: one model and one run state over it, owned
// together. One per process, reached through the process-wide pointer below;
// the four C exports drive it. Not thread-safe: calls must not overlap.
#ifndef QUILLET_LEXORA_ENGINE_H_
#define QUILLET_LEXORA_ENGINE_H_

#include <cstdint>
#include <string>

#include "lexora/lex_model.h"
#include "lexora/run_state.h"

namespace quillet {

class LexEngine {
 public:
  // Builds the run state; loads nothing. Throws std::bad_alloc only.
  LexEngine() : run_(model_) {}
  LexEngine(const LexEngine&) = delete;
  LexEngine& operator=(const LexEngine&) = delete;

  // Loads "DoZezu.dic", "lexical.ctx" then "Modify.txt" from the folder (with
  // a trailing "/"); missing or damaged files are skipped silently.
  void LoadData(const std::string& folder) { model_.LoadData(folder); }

  // Empties the results, analyses the text piece by piece and rewinds the
  // cursor. REQUIRES: text non-null and not empty.
  void Run(const char* text) { run_.Run(text); }

  // RunState::GetNextRet.
  bool GetNextRet(char* out, int16_t* tag, int32_t* value) {
    return run_.GetNextRet(out, tag, value);
  }

  const LexDictionary& dictionary() const { return model_.dictionary(); }
  const TagContextModel& model() const { return model_.statistics(); }
  const ResultList& results() const { return run_.results(); }

 private:
  LexModel model_;  // before run_, which borrows it
  RunState run_;
};

// The process-wide engine pointer: null while no engine exists.
LexEngine*& ProcessEngine();

}  // namespace quillet

#endif  // QUILLET_LEXORA_ENGINE_H_
