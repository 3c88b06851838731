// CSentence: one sentence of the document, its text and its word entries.
// Owned by CAllSentences; words refer to it by address.
#ifndef QUILLET_SUMMARIZER_SENTENCES_SENTENCE_H_
#define QUILLET_SUMMARIZER_SENTENCES_SENTENCE_H_

#include "summarizer/words/my_str.h"
#include "summarizer/words/word_list.h"

namespace quillet {

// The text (GBK, NUL-terminated) is the CMyStr base. The sentence owns its
// word list (the entries only; the CWord records belong to the document's word
// statistics). A new sentence has no text and no word list. 48 bytes: a large
// document holds one for each of its sentences; the abstract selection keeps
// their scores apart, and only while it needs them.
class CSentence : public CMyStr {
 public:
  CSentence() = default;
  // Destroys the word list (entries only), then the text.
  ~CSentence();

  // The word entries in text order; null when none were attached. Valid
  // until the sentence is destroyed.
  CWordList* Words() const { return hasWords_ ? &words_ : nullptr; }
  // Hints that the sentence record, and then its word entries, will be read
  // soon: a walk over many sentences asks for each some steps ahead.
  void Prefetch() const {
    __builtin_prefetch(this);  // the record spans at most two cache lines
    __builtin_prefetch(reinterpret_cast<const char*>(this) + sizeof(CSentence) - 1);
  }
  void PrefetchWords() const {
    if (hasWords_) words_.PrefetchEntries();
  }
  // Takes ownership of `words` (may be null): its entries move into the
  // sentence and the list object is destroyed; a list attached before is
  // destroyed.
  void AttachWords(CWordList* words);

  // Makes `text` (NUL-terminated, `length` bytes) the sentence's text
  // without copying or owning it; it must outlive the sentence or the next
  // Set (the sentence list keeps its texts in its store).
  void UseText(char* text, int32_t length) { Borrow(text, length); }

  // True when at least half of the text was read inside code markup (PRE,
  // CODE, KBD, SAMP); false for a sentence made elsewhere.
  bool InCodeMarkup() const { return codeMarkup_; }
  void SetCodeMarkup(bool on) { codeMarkup_ = on; }

 private:
  bool hasWords_ = false;  // first, so that it fills the text's padding
  bool codeMarkup_ = false;
  // Held in the sentence itself, saving an allocation a sentence.
  mutable CWordList words_;
};

static_assert(sizeof(CSentence) == 48);

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_SENTENCES_SENTENCE_H_
