// WordAnalyzer: what the pipeline asks of a lexical analyzer. Run analyses a
// GBK text; GetNextRet then hands out its words one by one as "word/tag"
// strings with their tag and docFreq values. CLexora answers over the
// library's four C functions (one engine per process); an analyzer over a
// shared model answers for one thread (summarizer/pipeline/model_analyzer.h).
// An implementation is used by one thread at a time.
#ifndef QUILLET_SUMMARIZER_PIPELINE_WORD_ANALYZER_H_
#define QUILLET_SUMMARIZER_PIPELINE_WORD_ANALYZER_H_

#include <cstdint>

namespace quillet {

class WordAnalyzer {
 public:
  virtual ~WordAnalyzer() = default;

  // Lowercases the ASCII letters of `text` in place (stepping over two-byte
  // characters) and analyses it. Null or "" does nothing.
  virtual void Run(char* text) = 0;
  // RETURNS: the next "word/tag" result or null; valid until the next call.
  // Sets *tag and *value when not null.
  virtual const char* GetNextRet(int16_t* tag, int32_t* value) = 0;
  // Frees the working memory of the last analysis where the analyzer keeps
  // its own (the next Run makes it anew); the results not yet handed out are
  // dropped. For a caller done with a large text.
  virtual void ReleaseWorkingMemory() {}
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_PIPELINE_WORD_ANALYZER_H_
