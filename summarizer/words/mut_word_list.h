// CMutWordList: a keyword list. Keyword list 1 holds the candidates (every
// counted word, sorted by count) and gets the tag split and the minimum count;
// keyword list 2 holds the admitted, weighted keywords and writes the keyword
// block. Borrows the stop words and the word statistics; owns only its entries.
// Single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_WORDS_MUT_WORD_LIST_H_
#define QUILLET_SUMMARIZER_WORDS_MUT_WORD_LIST_H_

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quillet/summary.h"

#include "summarizer/words/word_list.h"

namespace quillet {

// True when the file at `path` opens and holds at least one byte (a folder
// is not a file that opens). The keyword block is written only then.
bool DocumentHasBytes(const char* path);

class CAllSentences;
class CAllWords;
class CStopWords;

class CMutWordList : public CWordList {
 public:
  CMutWordList() = default;
  ~CMutWordList() override = default;

  // Sorted insert: before the first entry whose word's count is not greater
  // than this word's count, else at the end. Counts run from high to low, and
  // among equal counts the word inserted later stands first.
  void Add(CWord* word, int32_t extra) override;

  // Keyword admission: count at least the minimum count, a keyword tag, an
  // "/nx" word of two or more bytes beginning with an ASCII letter, not a stop
  // word. On admission sets the word's weight from its format counters, its
  // analyzer value and `total` (the document's word count) and counts the
  // entry. Analyzer values below 0 count as 0.
  bool Accept(CWord* word, int32_t total) override;

  // Does nothing on an empty list. Otherwise remembers `words`, splits the tag
  // off every entry's key, sets the minimum count from words->Total() and,
  // when switched on, runs the multi-word term search: recurring runs of two or
  // three words in the sentences of each head word become "/term" words (added
  // to `words`, spliced into the sentence word lists, not added to this list);
  // runs of Latin words alone are left to AddPhrases.
  // Off by default, so only single words are keywords.
  void BuildTerms(CAllWords* words);

  // English key phrases (the default mode; after the keywords are admitted):
  // runs of Latin content words between stop words, punctuation and other
  // words in `sentences` give candidate phrases of one to three units (a
  // unit is a word or a hyphenated compound; one unit only when a compound).
  // A phrase weighs the sum over its words of the word's keyword weight times
  // the square root of the share of the word's occurrences inside the phrase.
  // Ranks the list, then walks words and phrases by weight: each word is
  // listed once, alone or in the first phrase that holds it, so an item with
  // a word listed before stays out (the list shows "neural networks", not
  // also "neural" or "networks"). Listed phrases become "/term" words added
  // to `words` while fewer than 30 items are listed; the sentences and the
  // words' weights, which the abstract reads, stay as they are. A list
  // without Latin runs is only ranked.
  void AddPhrases(CAllWords* words, const CAllSentences& sentences);

  // The keyword weight Accept gives `word` in a document of `total` words.
  static double WeightOf(const CWord& word, int32_t total);

  // Merges entries that share a word text (the earlier takes the later's
  // positive weight; the later's becomes 0), then sorts by weight, highest
  // first, keeping the list order among equal weights. Changes the weights in
  // the word records.
  void RankKeywords();

  // Writes the keyword block to `out`: nothing when `out` is null or the file
  // at `documentPath` cannot be opened or is empty; else ranks the list and
  // writes the header and up to 29 entries of positive weight, then the entry
  // where the walk stopped (if any) whatever its weight.
  void WriteKeywords(std::FILE* out, const char* documentPath);
  // What WriteKeywords writes once it ranks: appends the block to *block, and
  // the keywords of its entries to *keywords when not null.
  void AppendKeywordBlock(std::string* block, std::vector<api::Keyword>* keywords);

  // Entry count and minimum count back to 0; frees all entries.
  void ResetList();

  void SetStopWords(const CStopWords* stopWords) { stopWords_ = stopWords; }
  uint32_t MinimumCount() const { return minCount_; }
  void SetMinimumCount(uint32_t minCount) { minCount_ = minCount; }
  int32_t EntryCount() const { return entryCount_; }

  // Switches the multi-word term search of BuildTerms (off by default, and
  // off in Parser).
  void SetTermSearch(bool on) { termSearch_ = on; }

  // The minimum count for a document of `total` words.
  static uint32_t MinCountFor(uint32_t total);

 private:
  void SplitTags();
  void SetMinCount();
  void SearchTerms();
  void MergeEqualTexts();
  void SortByWeight();

  const CStopWords* stopWords_ = nullptr;
  uint32_t minCount_ = 0;
  int32_t entryCount_ = 0;
  CAllWords* words_ = nullptr;
  bool termSearch_ = false;
  // Sorted insert: for each count present, the first and last entry of its
  // run of equal counts, largest count first.
  struct CountRun {
    int32_t first;
    int32_t last;
  };
  std::map<uint32_t, CountRun, std::greater<uint32_t>> runs_;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_WORDS_MUT_WORD_LIST_H_
