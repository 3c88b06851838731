/*
 * Checks how CMutWordList collects words by count and how BuildTerms prepares them. Words enter as
 * analyzer strings through CAllWords, which also counts the additions, and CollectWords hands
 * those that occurred to the list. BuildTerms then splits each key into text and tag inside the
 * shared word and derives the minimum count from the total. The split changes the keys by which
 * CAllWords finds words, so lookups before and after it need different strings.
 */
#include "summarizer/words/mut_word_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "summarizer/words/all_words.h"
#include "summarizer/words/word.h"

namespace quillet {
namespace {

std::vector<CWord*> Words(const CWordList& list) {
  std::vector<CWord*> out;
  for (const CWordEntry& entry : list) out.push_back(entry.word);
  return out;
}

// A new word goes in front of the first entry whose count is not greater, so "second" lands ahead
// of "first" at count 3.
TEST(CMutWordListTest, LaterWordOfEqualCountGoesFirst) {
  CWord first, five, second;
  first.count = 3;
  five.count = 5;
  second.count = 3;
  CMutWordList list;
  for (CWord* word : {&first, &five, &second}) list.Add(word, 0);
  EXPECT_EQ(Words(list), (std::vector<CWord*>{&five, &second, &first}));
  EXPECT_EQ(list.EntryCount(), 3);
}

// The sorted insert against a plain linear insert, on many ties.
TEST(CMutWordListTest, SortedInsertMatchesLinearInsert) {
  // About one word in six gets a count from 1000 to 1002 and the rest 0 to 6, so both the low and
  // the high counts hold long runs of ties. The fixed seed makes a failure repeatable.
  std::mt19937 random(3);
  std::vector<std::unique_ptr<CWord>> words;
  std::vector<CWord*> model;
  CMutWordList list;
  for (int i = 0; i < 2000; ++i) {
    words.push_back(std::make_unique<CWord>());
    CWord* word = words.back().get();
    word->count = random() % 6 == 0 ? 1000 + random() % 3 : random() % 7;
    auto at = model.begin();
    while (at != model.end() && (*at)->count > word->count) ++at;
    model.insert(at, word);
    list.Add(word, 0);
  }
  EXPECT_EQ(Words(list), model);
  // After a reset the list fills afresh.
  list.ResetList();
  // The reset drops the entries but not the words, which the test owns and adds again below.
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.EntryCount(), 0);
  list.Add(words[0].get(), 0);
  list.Add(words[1].get(), 0);
  EXPECT_EQ(Words(list).size(), 2u);
}

TEST(CMutWordListTest, BuildTermsSplitsTagsAndSetsTheMinimum) {
  struct Case {
    const char* key;
    const char* text;
    const char* tag;
  };
  const Case cases[] = {
      {"\xB7\xA2\xD5\xB9/vn", "\xB7\xA2\xD5\xB9", "/vn"},
      {"a/b/n", "a/b", "/n"},
      {"run/nx", "run", "/nx"},
      {"/w", "/w", ""},
      {"//w", "/", "/w"},
      {"plain", "plain", ""},
      {"x/abcdefghijk", "x", "/abcdefgh"},  // the tag field holds 9 bytes
  };
  // AddWord raises the total and AddOccurrence the word's own count; a word needs the latter to be
  // collected. Seven additions fall in the range 1 to 200, hence the minimum of 2 checked below.
  CAllWords all;
  for (const Case& c : cases) all.AddWord(c.key)->AddOccurrence(17);
  CMutWordList list;
  all.CollectWords(&list, 0);
  list.SetTermSearch(true);  // the search forms no term either way
  list.BuildTerms(&all);
  // The split works in place at the last slash, unless that slash is the first character, so
  // neither the entries nor the distinct words change in number.
  EXPECT_EQ(list.EntryCount(), static_cast<int32_t>(std::size(cases)));
  EXPECT_EQ(all.Distinct(), std::size(cases));
  EXPECT_EQ(list.MinimumCount(), 2u);
  std::vector<std::string> got;
  for (CWord* word : Words(list)) got.push_back(std::string(word->Text()) + "|" + word->Tag());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_NE(std::find(got.begin(), got.end(), std::string(c.text) + "|" + c.tag), got.end());
  }
  // The stored length has to shrink along with the text.
  for (CWord* word : Words(list)) EXPECT_EQ(word->Length(), static_cast<int32_t>(std::strlen(word->Text())));
}

// Words added after the split are looked up by the keys as they now stand.
TEST(CMutWordListTest, LookUpAfterTheSplitUsesTheCurrentKeys) {
  CAllWords all;
  for (const char* key : {"b/n", "a/n", "c/n", "longer_word/n"}) all.AddWord(key)->AddOccurrence(17);
  CMutWordList list;
  all.CollectWords(&list, 0);
  list.BuildTerms(&all);
  CWord* b = nullptr;
  for (CWord* word : Words(list)) {
    if (std::strcmp(word->Text(), "b") == 0) b = word;
  }
  ASSERT_NE(b, nullptr);
  // The key is now "b" without its tag, and adding it must return the existing word instead of
  // making a second one.
  EXPECT_EQ(all.AddWord("b"), b);
  EXPECT_STREQ(all.AddWord("longer_word")->Tag(), "/n");
  EXPECT_EQ(all.Distinct(), 4u);
  // The tagged string matches no key any more, so it becomes a new word.
  CWord* fresh = all.AddWord("b/n");
  EXPECT_NE(fresh, b);
  EXPECT_EQ(all.Distinct(), 5u);
}

// The upper bounds 200, 4000, 10000 and 25000 belong to the lower step. The last total does not
// fit a signed 32-bit integer and must still count as large.
TEST(CMutWordListTest, MinimumCountByDocumentLength) {
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 0},     {1, 2},     {200, 2},   {201, 3},
                                                 {4000, 3},  {4001, 4},  {10000, 4}, {10001, 5},
                                                 {25000, 5}, {25001, 6}, {4000000000u, 6}};
  for (auto [total, minimum] : cases) {
    SCOPED_TRACE(total);
    EXPECT_EQ(CMutWordList::MinCountFor(total), minimum);
  }
}

// The word is never collected, so BuildTerms has no entry to work on and leaves both the minimum
// and the tagged key as they were.
TEST(CMutWordListTest, EmptyListBuildsNothing) {
  CAllWords all;
  all.AddWord("a/n");  // counted in the total, but no occurrence
  CMutWordList list;
  all.CollectWords(&list, 0);
  list.BuildTerms(&all);
  EXPECT_EQ(list.MinimumCount(), 0u);
  EXPECT_STREQ(all.Root()->word->Text(), "a/n");  // not split
}

}  // namespace
}  // namespace quillet
