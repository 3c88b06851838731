// CSentence: one sentence of the document, its text, its word entries and its
// abstract score. Owned by CAllSentences; words refer to it by address.
#ifndef QUILLET_CONTROL_SENTENCES_SENTENCE_H_
#define QUILLET_CONTROL_SENTENCES_SENTENCE_H_

#include "control/words/my_str.h"

namespace quillet {

class CWordList;

// The text (GBK, NUL-terminated) is the CMyStr base. The sentence owns its
// word list (the entries only; the CWord records belong to the document's word
// statistics). A new sentence has no text, no word list and score 0.0.
class CSentence : public CMyStr {
 public:
  CSentence() = default;
  // Destroys the word list (entries only), then the text.
  ~CSentence() override;

  // The word entries in text order; null when none were attached.
  CWordList* Words() const { return words_; }
  // Takes ownership of `words` (may be null); a list attached before is destroyed.
  void AttachWords(CWordList* words);

  // 0.0 until the abstract selection scores the sentence.
  double Score() const { return score_; }
  void SetScore(double score) { score_ = score; }

 private:
  CWordList* words_ = nullptr;
  double score_ = 0.0;
};

}  // namespace quillet

#endif  // QUILLET_CONTROL_SENTENCES_SENTENCE_H_
