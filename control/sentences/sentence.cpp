/*
 * Manages the lifetime of the word list here because delete needs the complete CWordList type,
 * which the header only forward-declares.
 */
#include "control/sentences/sentence.h"

#include "control/words/word_list.h"

namespace quillet {

CSentence::~CSentence() { delete words_; }

void CSentence::AttachWords(CWordList* words) {
  // Attaching the same list again must not delete it.
  if (words == words_) return;
  delete words_;
  words_ = words;
}

}  // namespace quillet
