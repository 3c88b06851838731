#include "summarizer/sentences/sentence.h"

#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"

namespace quillet {

// The words' sentence lists count distances in records.
static_assert(sizeof(CSentence) == CWord::kSentenceRecordBytes);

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
