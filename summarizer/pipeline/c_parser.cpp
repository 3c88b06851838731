#include "summarizer/pipeline/c_parser.h"

namespace quillet {

// The analyzer starts with its member; the first stop-word load is relative
// to the current folder.
CParser::CParser()
    : active_stop_words_(&stop_words_),
      own_analyzer_(std::make_unique<CLexora>()),
      analyzer_(own_analyzer_.get()) {
  sentences_.SetStopWords(active_stop_words_);
  stop_words_.Load("StopWord.dic");
}

CParser::CParser(WordAnalyzer& analyzer, const CStopWords& stop_words)
    : active_stop_words_(&stop_words), analyzer_(&analyzer) {
  sentences_.SetStopWords(active_stop_words_);
}

CParser::~CParser() = default;

}  // namespace quillet
