// Scoring of one sentence for the abstract. The weight sum itself is
// CWordList::Score (summarizer/words/word_list.h), defined in sentence_score.cpp:
// an empty list scores 0.0 and ends kPunctuated, so its sentence keeps its text.
#ifndef QUILLET_SUMMARIZER_SENTENCES_SENTENCE_SCORE_H_
#define QUILLET_SUMMARIZER_SENTENCES_SENTENCE_SCORE_H_

namespace quillet {

// True when the GBK text contains one of the known boilerplate phrases
// (byte-wise substring search, regardless of character boundaries), whose
// sentences score 0 in the abstract. A null text holds none.
bool IsBoilerplate(const char* text);

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_SENTENCES_SENTENCE_SCORE_H_
