// CParser: the analysis half of the pipeline object: stop words, the sentence
// list, the word statistics and the analyzer client. Building it starts the
// analyzer and loads "StopWord.dic" from the current folder; destroying it
// shuts the analyzer down. Only one may live at a time in a process (the
// analyzer has one engine). Single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_PIPELINE_C_PARSER_H_
#define QUILLET_SUMMARIZER_PIPELINE_C_PARSER_H_

#include "summarizer/pipeline/lexora_client.h"
#include "summarizer/sentences/all_sentences.h"
#include "summarizer/words/all_words.h"
#include "summarizer/words/stop_words.h"

namespace quillet {

class CParser {
 public:
  CParser();
  virtual ~CParser();
  CParser(const CParser&) = delete;
  CParser& operator=(const CParser&) = delete;

  CStopWords& StopWords() { return stop_words_; }
  CAllSentences& Sentences() { return sentences_; }
  CAllWords& Words() { return words_; }
  CLexora& Segmenter() { return segmenter_; }

 private:
  // Built in this order, destroyed in reverse (the analyzer shuts down first).
  CStopWords stop_words_;
  CAllSentences sentences_;
  CAllWords words_;
  CLexora segmenter_;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_PIPELINE_C_PARSER_H_
