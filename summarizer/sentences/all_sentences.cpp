/*
 * Stores the document's sentences and links them to their words. AddSentence trims the text in the
 * caller's buffer, adds a record, tells each word of the list about it, then gives the record a
 * copy of the text from store_. Records take their memory from blocks_ and their text from store_,
 * so Clear destroys the records before it empties either.
 */
#include "summarizer/sentences/all_sentences.h"

#include <memory>
#include <string>

#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"

namespace quillet {
namespace {

constexpr unsigned char kIdeographicSpaceByte = 0xA1;  // the GBK ideographic space is A1 A1

// Overwrites trailing ASCII spaces and ideographic spaces with NUL. The first
// byte is looked at only as the first half of an ideographic space.
void TrimTrailing(char* text) {
  auto byte = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
  size_t i = std::char_traits<char>::length(text);
  if (i == 0) return;
  --i;
  while (i > 0) {
    if (byte(i) == ' ') {
      text[i] = '\0';
      i -= 1;
    } else if (byte(i) == kIdeographicSpaceByte && byte(i - 1) == kIdeographicSpaceByte) {
      // One NUL at the first byte of the pair is enough to end the string.
      text[i - 1] = '\0';
      // Here i is 1 when the text was nothing but one ideographic space; subtracting 2 would wrap
      // the unsigned index.
      if (i < 2) break;
      i -= 2;
    } else {
      break;
    }
  }
}

// Past the leading ideographic spaces.
char* SkipLeading(char* text) {
  while (static_cast<unsigned char>(text[0]) == kIdeographicSpaceByte &&
         static_cast<unsigned char>(text[1]) == kIdeographicSpaceByte) {
    text += 2;
  }
  return text;
}

}  // namespace

CAllSentences::CAllSentences() : sentences_(std::in_place, SentenceBlockAllocator<CSentence>(&blocks_)) {}

CAllSentences::~CAllSentences() { DestroySentences(); }

void CAllSentences::AddSentence(char* text, CWordList*& words, bool code_markup) {
  // Takes the list over before any early return, so it is freed even when the text turns out
  // blank.
  std::unique_ptr<CWordList> list(words);
  words = nullptr;
  if (text == nullptr || text[0] == '\0') return;
  TrimTrailing(text);
  char* start = SkipLeading(text);
  if (start[0] == '\0') return;
  // The record is created before the loop below because the words are handed its address.
  CSentence& sentence = sentences_->emplace_back();
  sentence.SetCodeMarkup(code_markup);
  if (list != nullptr) {
    list->ShrinkToFit(&store_);
    for (const CWordEntry& entry : *list) {
      if (entry.word != nullptr) entry.word->AddSentence(&sentence);
    }
  }
  const size_t length = std::char_traits<char>::length(start);
  sentence.UseText(store_.CopyText(start, length), static_cast<int32_t>(length));
  sentence.AttachWords(list.release());
}

void CAllSentences::DestroySentences() {
  while (!sentences_->empty()) sentences_->pop_front();
}

void CAllSentences::Clear() {
  DestroySentences();
  // The container goes too, since its allocator draws on blocks_; a fresh one is built once both
  // stores are empty.
  sentences_.reset();
  blocks_.Clear();
  store_.Clear();
  sentences_.emplace(SentenceBlockAllocator<CSentence>(&blocks_));
}

}  // namespace quillet
