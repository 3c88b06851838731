// Test helper: one sentence given as analyzer strings ("word/tag"), counted
// and listed the way the text-unit processing does it.
#ifndef QUILLET_TESTS_SUMMARIZER_WORDS_ANALYZED_SENTENCE_H_
#define QUILLET_TESTS_SUMMARIZER_WORDS_ANALYZED_SENTENCE_H_

#include <string>
#include <vector>

#include "summarizer/sentences/all_sentences.h"
#include "summarizer/words/all_words.h"
#include "summarizer/words/word_list.h"

namespace quillet::fixture {

// Adds every item to `words` (one occurrence in body text) and the sentence,
// whose text is the items' words joined, to `sentences`.
inline void AddAnalyzedSentence(const std::vector<std::string>& items, CAllWords& words, CAllSentences& sentences) {
  auto* list = new CWordList;
  std::string text;
  for (const std::string& item : items) {
    CWord* word = words.AddWord(item.c_str());
    word->AddOccurrence(17);
    list->Add(word, static_cast<int32_t>(words.NotePosition(word)));
    text += item.substr(0, item.find('/'));
  }
  CWordList* owned = list;
  sentences.AddSentence(text.data(), owned);
}

}  // namespace quillet::fixture

#endif  // QUILLET_TESTS_SUMMARIZER_WORDS_ANALYZED_SENTENCE_H_
