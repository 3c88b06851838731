#include "summarizer/words/mut_word_list.h"

#include <cstring>
#include <iterator>

#include "summarizer/words/all_words.h"
#include "summarizer/words/word.h"

namespace quillet {

void CMutWordList::Add(CWord* word, int32_t extra) {
  if (Empty()) runs_.clear();
  const uint32_t count = word != nullptr ? word->count : 0;
  // The first run with a count not greater than this one; the new entry goes
  // in front of it, that is behind the last entry of the run before it.
  auto run = runs_.lower_bound(count);
  const int32_t after = run == runs_.begin() ? kNone : std::prev(run)->second.last;
  const int32_t i = InsertAfter(after, word, extra);
  if (run != runs_.end() && run->first == count) {
    run->second.first = i;
  } else {
    runs_.emplace_hint(run, count, CountRun{i, i});
  }
  ++entryCount_;
}

void CMutWordList::BuildTerms(CAllWords* words) {
  if (Empty()) return;
  words_ = words;
  if (words_ != nullptr) words_->KeysChanged();
  SplitTags();
  SetMinCount();
  if (termSearch_) SearchTerms();
}

void CMutWordList::ResetList() {
  entryCount_ = 0;
  minCount_ = 0;
  RemoveAll();
  runs_.clear();
}

uint32_t CMutWordList::MinCountFor(uint32_t total) {
  if (total == 0) return 0;
  if (total <= 200) return 2;
  if (total <= 4000) return 3;
  if (total <= 10000) return 4;
  if (total <= 25000) return 5;
  return 6;
}

// Cuts each key at its last "/" that is not its first byte: the text before
// it stays as the key, the "/" and the rest become the tag.
void CMutWordList::SplitTags() {
  for (const CWordEntry& entry : *this) {
    CWord* word = entry.word;
    if (word == nullptr) continue;
    const char* key = word->Text();
    const char* slash = std::strrchr(key, '/');
    if (slash == nullptr || slash == key) {
      word->SetTag("");
      continue;
    }
    word->SetTag(slash);
    word->Truncate(static_cast<int32_t>(slash - key));
  }
}

void CMutWordList::SetMinCount() {
  minCount_ = MinCountFor(words_ != nullptr ? words_->Total() : 0);
}

}  // namespace quillet
