#include "summarizer/pipeline/c_parser.h"

namespace quillet {

// The members start the analyzer; the first stop-word load is relative to the
// current folder.
CParser::CParser() { stop_words_.Load("StopWord.dic"); }

CParser::~CParser() = default;

}  // namespace quillet
