// Scoring of one sentence for the abstract: the weight sum of its word entries,
// the ending class that decides its final punctuation, and the boilerplate
// phrases that zero a score.
#ifndef QUILLET_CONTROL_SENTENCES_SENTENCE_SCORE_H_
#define QUILLET_CONTROL_SENTENCES_SENTENCE_SCORE_H_

namespace quillet {

class CWordList;

// How a sentence ends, judged by the tag of its last word entry.
enum class Ending {
  kPunctuated,  // "/w": nothing is appended; the last weight is not counted
  kWestern,     // "/nx" or "/m": "." is appended
  kChinese,     // any other tag: the ideographic full stop (A1 A3) is appended
};

// The sum, in list order and double precision, of the word weights of all
// entries but the last, plus the last one's unless it is punctuation; sets
// `ending`. An empty list scores 0.0 with ending kPunctuated, so its sentence
// keeps its text.
double Score(const CWordList& words, Ending& ending);

// True when the GBK text contains one of the known boilerplate phrases
// (byte-wise substring search, regardless of character boundaries).
bool IsBoilerplate(const char* text);

}  // namespace quillet

#endif  // QUILLET_CONTROL_SENTENCES_SENTENCE_SCORE_H_
