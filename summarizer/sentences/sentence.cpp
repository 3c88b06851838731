#include "summarizer/sentences/sentence.h"

#include "summarizer/words/word_list.h"

namespace quillet {

CSentence::~CSentence() = default;

void CSentence::AttachWords(CWordList* words) {
  if (words == &words_) return;
  words_.RemoveAll();
  hasWords_ = words != nullptr;
  if (words == nullptr) return;
  words_.TakeEntries(*words);
  delete words;
}

}  // namespace quillet
