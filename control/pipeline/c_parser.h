// CParser: the analysis half of the pipeline object: stop words, the sentence
// list, the word statistics and the analyzer client. Building it starts the
// analyzer and loads "StopWord.dic" from the current folder; destroying it
// shuts the analyzer down. Only one may live at a time in a process (the
// analyzer has one engine). Single-threaded; not copyable.
#ifndef QUILLET_CONTROL_PIPELINE_C_PARSER_H_
#define QUILLET_CONTROL_PIPELINE_C_PARSER_H_

#include "control/pipeline/lexora_client.h"
#include "control/sentences/all_sentences.h"
#include "control/words/all_words.h"
#include "control/words/stop_words.h"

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

#endif  // QUILLET_CONTROL_PIPELINE_C_PARSER_H_
