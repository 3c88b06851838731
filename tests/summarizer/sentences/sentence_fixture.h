// Builds sentence lists by hand: words with a tag, a weight and a title count,
// and sentences made of a text and some of those words.
#ifndef QUILLET_TESTS_SUMMARIZER_SENTENCES_SENTENCE_FIXTURE_H_
#define QUILLET_TESTS_SUMMARIZER_SENTENCES_SENTENCE_FIXTURE_H_

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "summarizer/sentences/all_sentences.h"
#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"

namespace quillet::fixture {

class SentenceDoc {
 public:
  // A word record owned by the fixture (as the word statistics would own it).
  CWord* Word(const char* tag, double weight, uint16_t title_count = 0) {
    CWord& word = words_.emplace_back();
    word.SetTag(tag);
    word.weight = weight;
    word.formats[0] = title_count;
    return &word;
  }
  // Weighted noun, then a punctuation mark: two entries, ending punctuated, so
  // the sentence scores `weight` and its text stays as given.
  void Add(const std::string& text, double weight) {
    Add(text, {Word("/n", weight), Word("/w", 0.0)});
  }
  void Add(const std::string& text, std::initializer_list<CWord*> entries) {
    std::string buffer = text;
    CWordList* list = new CWordList;
    for (CWord* word : entries) list->Add(word, 0);
    sentences.AddSentence(buffer.data(), list);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& sentence : sentences.Sentences()) texts.emplace_back(sentence.Text());
    return texts;
  }

  CAllSentences sentences;

 private:
  std::deque<CWord> words_;
};

inline std::vector<std::string> Strings(const std::vector<const char*>& texts) {
  return {texts.begin(), texts.end()};
}

}  // namespace quillet::fixture

#endif  // QUILLET_TESTS_SUMMARIZER_SENTENCES_SENTENCE_FIXTURE_H_
