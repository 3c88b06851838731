// CParser: the analysis half of the pipeline object: stop words, the sentence
// list, the word statistics and the analyzer client. Built without arguments
// it starts the library's analyzer (CLexora) and loads "StopWord.dic" from the
// current folder; destroying it shuts the analyzer down, so only one such
// object may live at a time in a process. Built over a borrowed analyzer and
// stop-word list it loads nothing, and as many may live as there are
// analyzers. Single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_PIPELINE_C_PARSER_H_
#define QUILLET_SUMMARIZER_PIPELINE_C_PARSER_H_

#include <memory>

#include "summarizer/pipeline/lexora_client.h"
#include "summarizer/pipeline/word_analyzer.h"
#include "summarizer/sentences/all_sentences.h"
#include "summarizer/words/all_words.h"
#include "summarizer/words/stop_words.h"

namespace quillet {

class CParser {
 public:
  CParser();
  // Borrows both; they must outlive the object. The stop words are read only.
  CParser(WordAnalyzer& analyzer, const CStopWords& stop_words);
  virtual ~CParser();
  CParser(const CParser&) = delete;
  CParser& operator=(const CParser&) = delete;

  // The object's own list, which the design's loads fill (unused when a
  // list was borrowed).
  CStopWords& StopWords() { return stop_words_; }
  // The list the keyword stages consult: the borrowed one, else the own one.
  const CStopWords& ActiveStopWords() const { return *active_stop_words_; }
  CAllSentences& Sentences() { return sentences_; }
  CAllWords& Words() { return words_; }
  WordAnalyzer& Segmenter() { return *analyzer_; }

 private:
  // Built in this order, destroyed in reverse (the analyzer shuts down first).
  CStopWords stop_words_;
  const CStopWords* active_stop_words_;
  CAllSentences sentences_;
  CAllWords words_;
  std::unique_ptr<CLexora> own_analyzer_;  // null when borrowed
  WordAnalyzer* analyzer_;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_PIPELINE_C_PARSER_H_
