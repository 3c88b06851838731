// Keyword admission, weighting and ranking of keyword list 2.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "summarizer/words/mut_word_list.h"
#include "summarizer/words/stop_words.h"
#include "summarizer/words/word.h"

namespace quillet {

namespace {

constexpr double kForeignRarity = 58702.0;
constexpr double kNativeRarity = 94128.0;

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasKeywordTag(const CWord& word) {
  static constexpr const char* kTags[] = {"/an", "/n", "/nr", "/ns", "/nt", "/nz", "/vn",
                                          "/j",  "/l", "/nx", "/term", "/b"};
  const char* tag = word.Tag();
  for (const char* keywordTag : kTags) {
    if (std::strcmp(tag, keywordTag) == 0) return true;
  }
  // A verb or adjective of one Chinese character (2 bytes) never qualifies.
  return (std::strcmp(tag, "/v") == 0 || std::strcmp(tag, "/a") == 0) && word.Length() > 2;
}

// ln(rarity / (f + 1)) times the weighted occurrences, over the word total.
// The sum is taken left to right as written. A negative analyzer value counts
// as 0, so the logarithm stays finite.
double KeywordWeight(const CWord& word, int32_t total) {
  const uint16_t* c = word.formats;
  const int64_t f = std::max<int64_t>(word.value, 0);
  const double b = word.IsTerm() ? word.termBase : static_cast<double>(word.count);
  double sum = 0.0;
  double rarity = 0.0;
  if (std::strcmp(word.Tag(), "/nx") == 0) {
    rarity = std::log(kForeignRarity / static_cast<double>(f + 1));
    sum = 3.0 * c[0] + b + c[1] + c[2] + c[3] + c[4] + c[5] + c[6] + c[8] + c[12] -
          0.8 * c[15] + c[16];
  } else {
    rarity = std::log(kNativeRarity / static_cast<double>(f + 1));
    sum = 3.0 * c[0] + b + c[1] + c[2] + c[3] + c[4] + c[5] + c[6] + c[8] + c[9] + c[10] +
          c[11] + c[12] - 0.8 * c[15] + c[7] + c[16];
  }
  return rarity * sum / static_cast<double>(total);
}

}  // namespace

double CMutWordList::WeightOf(const CWord& word, int32_t total) { return KeywordWeight(word, total); }

bool CMutWordList::Accept(CWord* word, int32_t total) {
  if (word == nullptr || word->count < minCount_) return false;
  if (!HasKeywordTag(*word)) return false;
  if (std::strcmp(word->Tag(), "/nx") == 0 &&
      !(word->Length() > 1 && IsAsciiLetter(static_cast<unsigned char>(word->Text()[0])))) {
    return false;
  }
  if (stopWords_ != nullptr && stopWords_->IsStopWord(word->Text())) return false;
  word->weight = KeywordWeight(*word, total);
  ++entryCount_;
  return true;
}

void CMutWordList::RankKeywords() {
  MergeEqualTexts();
  SortByWeight();
}

// Each entry takes the positive weights of the later entries with its text,
// added in list order; those later weights become 0. Only the first entry of a
// text ever receives, so one pass with a map gives the pairwise result.
void CMutWordList::MergeEqualTexts() {
  std::unordered_map<std::string_view, CWord*> first;
  for (const CWordEntry& entry : *this) {
    CWord* word = entry.word;
    if (word == nullptr) continue;
    auto [it, inserted] = first.try_emplace(std::string_view(word->Text(), word->Length()), word);
    if (inserted || word == it->second || !(word->weight > 0)) continue;
    it->second->weight += word->weight;
    word->weight = 0;
  }
}

// Highest weight first; equal weights keep their list order (the order a
// bubble sort that swaps only on a strictly smaller left weight leaves).
void CMutWordList::SortByWeight() {
  std::vector<CWord*> words;
  for (const CWordEntry& entry : *this) words.push_back(entry.word);
  std::stable_sort(words.begin(), words.end(), [](const CWord* a, const CWord* b) {
    return a->weight > b->weight;
  });
  size_t k = 0;
  for (int32_t i = Head(); i != kNone; i = Next(i)) SetWord(i, words[k++]);
}

}  // namespace quillet
