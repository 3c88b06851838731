// ModelAnalyzer: the pipeline's analyzer over a shared lexora::Model, for one
// thread. Lowercases as CLexora does and hands out each word as GetNextRet's
// "word/tag" string (a long word cut the same way), so the pipeline's results
// are those of the library's C functions. Borrows the model, which must
// outlive it; not thread-safe (one per thread); not copyable.
#ifndef QUILLET_SUMMARIZER_PIPELINE_MODEL_ANALYZER_H_
#define QUILLET_SUMMARIZER_PIPELINE_MODEL_ANALYZER_H_

#include <cstdint>
#include <vector>

#include "lexora/analyzer.h"
#include "lexora/model.h"
#include "summarizer/pipeline/word_analyzer.h"

namespace quillet {

class ModelAnalyzer : public WordAnalyzer {
 public:
  explicit ModelAnalyzer(const lexora::Model& model) : analyzer_(model) {}

  // Throws std::bad_alloc when the analysis runs out of memory.
  void Run(char* text) override;
  const char* GetNextRet(int16_t* tag, int32_t* value) override;
  void ReleaseWorkingMemory() override {
    std::vector<lexora::Token>().swap(tokens_);
    next_ = 0;
    analyzer_.ReleaseMemory();
  }

  using ResultString = char[240];  // as the library's result string

 private:
  lexora::Analyzer analyzer_;
  std::vector<lexora::Token> tokens_;  // views into analyzer_, until the next Run
  size_t next_ = 0;
  ResultString result_;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_PIPELINE_MODEL_ANALYZER_H_
