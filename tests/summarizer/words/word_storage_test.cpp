// The compact stores of word references: a word's sentence list (address
// differences) and a word list's block (in order, or linked once an entry
// goes elsewhere than the tail, or numbered in two or four bytes once
// compacted), checked against plain vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "summarizer/words/all_words.h"
#include "summarizer/words/mut_word_list.h"
#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"

namespace quillet {
namespace {

CSentence* At(uintptr_t address) { return reinterpret_cast<CSentence*>(address); }

TEST(WordSentencesTest, AddressesComeBackExactly) {
  struct Case {
    const char* name;
    std::vector<uintptr_t> added, want;
  };
  const uintptr_t far = uintptr_t{1} << 47;
  const uintptr_t kRecord = CWord::kSentenceRecordBytes;
  const Case cases[] = {
      {"none", {}, {}},
      {"rising, repeats dropped", {0x1000, 0x1000, 0x1030, 0x1030, 0x1030, 0x9000}, {0x1000, 0x1030, 0x9000}},
      {"falling", {0x9000, 0x1000, 0x10, 0x8}, {0x9000, 0x1000, 0x10, 0x8}},
      {"far apart both ways", {far, 0x10, far + 0x7F, UINTPTR_MAX - 0xF, 0x20}, {far, 0x10, far + 0x7F, UINTPTR_MAX - 0xF, 0x20}},
      {"a repeat only counts behind itself", {0x40, 0x50, 0x40}, {0x40, 0x50, 0x40}},
      {"records side by side, far ahead and a step back",
       {0x10000, 0x10000 + kRecord, 0x10000 + 64 * kRecord, 0x10000 + 8192 * kRecord, 0x10000 + 3 * kRecord},
       {0x10000, 0x10000 + kRecord, 0x10000 + 64 * kRecord, 0x10000 + 8192 * kRecord, 0x10000 + 3 * kRecord}},
      {"records from the top of memory", {UINTPTR_MAX - 2 * kRecord + 1, UINTPTR_MAX - kRecord + 1},
       {UINTPTR_MAX - 2 * kRecord + 1, UINTPTR_MAX - kRecord + 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWord word;
    for (uintptr_t a : c.added) word.AddSentence(At(a));
    std::vector<CSentence*> want;
    for (uintptr_t a : c.want) want.push_back(At(a));
    EXPECT_EQ(word.Sentences(), want);
  }
}

TEST(WordSentencesTest, DecodedListKeepsGrowing) {
  CWord word;
  word.AddSentence(At(0x100));
  const std::vector<CSentence*>& seen = word.Sentences();
  word.AddSentence(At(0x100));
  word.AddSentence(At(0x80));
  EXPECT_EQ(&word.Sentences(), &seen);
  EXPECT_EQ(seen, (std::vector<CSentence*>{At(0x100), At(0x80)}));
}

std::vector<CWord*> Walk(const CWordList& list) {
  std::vector<CWord*> out;
  for (int32_t i = list.Head(); i != CWordList::kNone; i = list.Next(i)) out.push_back(list.Entry(i).word);
  return out;
}

// Outside storage for compacted entries: a heap block each, so that the
// address sanitizer reports a write past one or a free of one by the list.
struct BlockStorage : CEntryStorage {
  std::vector<std::unique_ptr<uint32_t[]>> blocks;
  void* Take(size_t bytes) override {
    blocks.push_back(std::make_unique<uint32_t[]>((bytes + 3) / 4));
    return blocks.back().get();
  }
};

// Random runs replaced in an appended list, in a linked one (a sorted list
// whose counts make every entry go to the front) and in a compacted one
// (words of a document's word table, kept as numbers without their extra
// values, in the list's own block or in outside storage; a word from
// elsewhere turns it back), against a vector.
TEST(WordListStorageTest, ReplaceRunMatchesVector) {
  std::mt19937 random(7);
  std::vector<CWord> loose(40);
  for (size_t k = 0; k < loose.size(); ++k) loose[k].count = static_cast<uint32_t>(k);
  CAllWords document;
  std::vector<CWord*> tabled;
  for (int k = 0; k < 40; ++k) tabled.push_back(document.AddWord(("w" + std::to_string(k) + "/n").c_str()));
  for (int round = 0; round < 300; ++round) {
    const int mode = round % 4;  // 0 appended, 1 linked, 2 compacted, 3 compacted into storage
    BlockStorage storage;  // outlives the lists
    CWordList plain;
    CMutWordList sorted;
    CWordList& list = mode == 1 ? static_cast<CWordList&>(sorted) : plain;
    std::vector<CWord*> words;
    for (size_t k = 0; k < loose.size(); ++k) words.push_back(mode >= 2 ? tabled[k] : &loose[k]);
    std::vector<CWord*> model;
    const size_t n = 1 + random() % 12;
    for (size_t k = 0; k < n; ++k) {
      // Rising counts: the sorted list puts each new word at the head.
      list.Add(words[k], static_cast<int32_t>(k) - 5);
      if (mode == 1) model.insert(model.begin(), words[k]); else model.push_back(words[k]);
    }
    if (mode >= 2) {
      list.ShrinkToFit(mode == 3 ? &storage : nullptr);
      ASSERT_EQ(Walk(list), model) << "round " << round;
      ASSERT_EQ(storage.blocks.size(), mode == 3 ? 1u : 0u);
    }
    // Entry i was added i-th; a compacted list keeps word numbers only.
    for (int32_t i = list.Head(); i != CWordList::kNone; i = list.Next(i)) {
      ASSERT_EQ(list.Entry(i).extra, mode >= 2 ? 0 : i - 5) << "round " << round;
    }
    for (int cut = 0; cut < 3 && !model.empty(); ++cut) {
      const size_t at = random() % model.size();
      const int32_t count = 1 + static_cast<int32_t>(random() % 4);
      int32_t i = list.Head();
      for (size_t k = 0; k < at; ++k) i = list.Next(i);
      CWord* term = cut == 2 && round % 8 >= 6 ? &loose[30] : words[20 + cut];
      list.ReplaceRun(i, count, term, 0);
      const size_t end = std::min(model.size(), at + static_cast<size_t>(count));
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at), model.begin() + static_cast<std::ptrdiff_t>(end));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), term);
      ASSERT_EQ(list.Entry(i).word, term);
      ASSERT_EQ(Walk(list), model) << "round " << round;
      ASSERT_EQ(list.Entry(list.Tail()).word, model.back());
    }
    list.Append(words[39], 0);
    model.push_back(words[39]);
    ASSERT_EQ(Walk(list), model) << "round " << round;
  }
}

// Compacted entries take two bytes while every word number fits in 16 bits
// and four otherwise; a number past 16 bits set later widens them in place
// of losing its high bits. Words 65535 and 65536 of a document straddle the
// line.
TEST(WordListStorageTest, NumbersPastSixteenBitsStayExact) {
  CAllWords document;
  std::vector<CWord*> words;
  for (int k = 0; k <= 65540; ++k) words.push_back(document.AddWord(("w" + std::to_string(k) + "/n").c_str()));
  ASSERT_EQ(words[65536]->number, 65536u);
  struct Case {
    const char* name;
    std::vector<int> added;
    bool narrow;
    int replacement;  // set in place of entry 1
  };
  const Case cases[] = {
      {"narrow stays narrow", {3, 65535, 0, 7}, true, 65535},
      {"narrow widens", {3, 65535, 0, 7}, true, 65536},
      {"wide from the start", {65536, 2, 65540}, false, 1},
  };
  for (const Case& c : cases) {
    for (const bool stored : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (stored ? ", in storage" : ", own block"));
      BlockStorage storage;
      CWordList list;
      std::vector<CWord*> model;
      for (int k : c.added) {
        list.Append(words[static_cast<size_t>(k)], 9);
        model.push_back(words[static_cast<size_t>(k)]);
      }
      list.ShrinkToFit(stored ? &storage : nullptr);
      CWordList::NumberSpan numbers;
      const std::vector<CWord*>* table = nullptr;
      ASSERT_TRUE(list.WordNumbers(&numbers, &table));
      EXPECT_EQ(table, words[0]->table);
      EXPECT_EQ(numbers.narrow != nullptr, c.narrow);
      for (size_t k = 0; k < model.size(); ++k) EXPECT_EQ(numbers[k], model[k]->number);
      EXPECT_EQ(Walk(list), model);

      list.SetWord(1, words[static_cast<size_t>(c.replacement)]);
      model[1] = words[static_cast<size_t>(c.replacement)];
      EXPECT_EQ(Walk(list), model);
      ASSERT_TRUE(list.WordNumbers(&numbers, &table));
      EXPECT_EQ(numbers.narrow != nullptr, c.narrow && c.replacement <= 65535);
      // A run replaced by a high number, then an append, which needs addresses again.
      list.ReplaceRun(0, 2, words[65540], 0);
      model.erase(model.begin(), model.begin() + 2);
      model.insert(model.begin(), words[65540]);
      EXPECT_EQ(Walk(list), model);
      list.Append(words[5], 1);
      model.push_back(words[5]);
      EXPECT_EQ(Walk(list), model);
      EXPECT_EQ(list.Entry(list.Tail()).extra, 1);
    }
  }
}

// An entry sorted in front of a compacted list links it: its entries become
// word addresses again first, as the links need.
TEST(WordListStorageTest, SortedInsertIntoCompactedList) {
  CAllWords document;
  std::vector<CWord*> words;
  for (int k = 0; k < 4; ++k) {
    words.push_back(document.AddWord(("w" + std::to_string(k) + "/n").c_str()));
    words.back()->count = static_cast<uint32_t>(10 - k);
  }
  CMutWordList list;
  for (int k = 0; k < 3; ++k) list.Add(words[static_cast<size_t>(k)], 0);  // falling counts: appended
  list.ShrinkToFit();
  CWordList::NumberSpan numbers;
  const std::vector<CWord*>* table = nullptr;
  ASSERT_TRUE(list.WordNumbers(&numbers, &table));
  words[3]->count = 20;
  list.Add(words[3], 4);
  EXPECT_FALSE(list.WordNumbers(&numbers, &table));
  EXPECT_EQ(Walk(list), (std::vector<CWord*>{words[3], words[0], words[1], words[2]}));
  EXPECT_EQ(list.Entry(list.Head()).extra, 4);
}

}  // namespace
}  // namespace quillet
