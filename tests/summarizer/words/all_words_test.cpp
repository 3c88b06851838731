#include "summarizer/words/all_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"

namespace quillet {
namespace {

// Adds one occurrence as text-unit processing does: the word, then its
// body-text format entry, then its position.
CWord* Occur(CAllWords& words, const char* wordTag) {
  CWord* word = words.AddWord(wordTag);
  word->AddOccurrence(17);
  words.NotePosition(word);
  return word;
}

std::string PreOrder(const CAllWords::Node* node) {
  if (node == nullptr) return "";
  std::string out = std::string(node->word->Text()) + "(" + std::to_string(node->balance) + ") ";
  return out + PreOrder(node->left) + PreOrder(node->right);
}

TEST(CAllWordsTest, KeysStemEnglishWordsOnly) {
  struct Case {
    std::vector<const char*> adds;
    const char* key;
    uint32_t count;
    const char* surface;
  };
  const Case cases[] = {
      {{"running/nx", "runs/nx"}, "run/nx", 2, "runs"},
      {{"Running/nx"}, "run/nx", 1, "Running"},
      {{"is/nx"}, "is/nx", 1, "is"},
      {{"mp3/nx"}, "mp3/nx", 1, "mp3"},
      {{"\xB7\xA2\xD5\xB9/v"}, "\xB7\xA2\xD5\xB9/v", 1, "\xB7\xA2\xD5\xB9"},
      {{"a/b/n"}, "a/b/n", 1, "a"},
      {{"plain"}, "plain", 1, "plain"},
      {{"walks/nx/nx"}, "walk/nx", 1, "walks"},  // cut at the first "/nx"
      // A written form met again finds its record without stemming.
      {{"running/nx", "running/nx", "Running/nx", "running/nx"}, "run/nx", 4, "running"},
      {{"runs/nx", "running/nx", "runs/nx"}, "run/nx", 3, "runs"},
      {{"walks/nx/nx", "walks/nx", "walks/nx/v"}, "walk/nx", 3, "walks"},
      {{"/nx"}, "/nx", 1, ""},
      {{"//w"}, "//w", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CAllWords words;
    CWord* word = nullptr;
    for (const char* add : c.adds) word = Occur(words, add);
    EXPECT_STREQ(word->Text(), c.key);
    EXPECT_EQ(word->count, c.count);
    EXPECT_STREQ(word->surface.Text(), c.surface);
    EXPECT_EQ(words.Distinct(), 1u);
    EXPECT_EQ(words.Total(), c.adds.size());
  }
}

// Written English forms are remembered only while the keys stand as
// inserted: after the tag split "running/nx" is looked up as "run/nx" again,
// which no key holds any more, and after Reset nothing is remembered.
TEST(CAllWordsTest, WrittenFormsAreForgottenWhenKeysChange) {
  CAllWords words;
  CWord* before = Occur(words, "running/nx");
  words.KeysChanged();
  before->Truncate(3);  // "run/nx" becomes "run"
  CWord* after = Occur(words, "running/nx");
  EXPECT_NE(after, before);
  EXPECT_STREQ(after->Text(), "run/nx");
  EXPECT_EQ(after->count, 1u);
  words.Reset();
  CWord* fresh = Occur(words, "running/nx");
  EXPECT_EQ(fresh->count, 1u);
  EXPECT_EQ(Occur(words, "running/nx"), fresh);
  EXPECT_EQ(words.Distinct(), 1u);
}

TEST(CAllWordsTest, TagIsPartOfTheKeyUntilTheSplit) {
  CAllWords words;
  CWord* verb = Occur(words, "\xB7\xA2\xD5\xB9/v");
  CWord* noun = Occur(words, "\xB7\xA2\xD5\xB9/vn");
  EXPECT_NE(verb, noun);
  EXPECT_EQ(words.Distinct(), 2u);
}

// Each row's expected tree was worked out by hand from the rotation rules;
// the rows cover single rotations both ways and every balance of the inner
// node of a double rotation on both sides.
TEST(CAllWordsTest, TreeShapeFollowsTheRotations) {
  struct Case {
    std::vector<const char*> keys;
    const char* preOrder;  // key(balance) in pre-order
  };
  const Case cases[] = {
      {{"a", "b", "c"}, "b(0) a(0) c(0) "},
      {{"c", "b", "a"}, "b(0) a(0) c(0) "},
      {{"c", "a", "b"}, "b(0) a(0) c(0) "},
      {{"a", "c", "b"}, "b(0) a(0) c(0) "},
      {{"e", "b", "f", "a", "d", "c"}, "d(0) b(0) a(0) c(0) e(-1) f(0) "},
      {{"e", "b", "f", "a", "d", "da"}, "d(0) b(1) a(0) e(0) da(0) f(0) "},
      {{"b", "a", "e", "f", "c", "d"}, "c(0) b(1) a(0) e(0) d(0) f(0) "},
      {{"b", "a", "e", "f", "c", "bb"}, "c(0) b(0) a(0) bb(0) e(-1) f(0) "},
      {{"b", "a", "b", "a"}, "b(1) a(0) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preOrder);
    CAllWords words;
    for (const char* key : c.keys) words.AddWord(key);
    EXPECT_EQ(PreOrder(words.Root()), c.preOrder);
  }
}

// Height of the subtree, checking order and stored balances on the way.
int CheckedHeight(const CAllWords::Node* node, const std::string* low, const std::string* high) {
  if (node == nullptr) return 0;
  const std::string key = node->word->Text();
  if (low != nullptr) {
    EXPECT_LT(*low, key);
  }
  if (high != nullptr) {
    EXPECT_LT(key, *high);
  }
  const int left = CheckedHeight(node->left, low, &key);
  const int right = CheckedHeight(node->right, &key, high);
  EXPECT_EQ(node->balance, left - right) << key;
  return std::max(left, right) + 1;
}

TEST(CAllWordsTest, ManyInsertsKeepABalancedSearchTree) {
  std::mt19937 random(7);
  CAllWords words;
  std::set<std::string> keys;
  for (int i = 0; i < 3000; ++i) {
    // High bytes too: the order is that of unsigned bytes.
    std::string key(1 + random() % 3, 'a');
    for (char& ch : key) ch = static_cast<char>(random() % 2 ? 'a' + random() % 4 : 0xB0 + random() % 4);
    keys.insert(key);
    words.AddWord(key.c_str());
  }
  EXPECT_EQ(words.Distinct(), keys.size());
  const int height = CheckedHeight(words.Root(), nullptr, nullptr);
  EXPECT_LE(height, 1.45 * std::log2(keys.size() + 2));
}

TEST(CAllWordsTest, PositionsAndDistances) {
  CAllWords words;
  CWord* first = words.AddWord("ab/n");
  EXPECT_EQ(words.NotePosition(first), 0u);  // position 0 counts as none
  CWord* english = words.AddWord("running/nx");
  EXPECT_EQ(words.NotePosition(english), 0u);  // at 2
  EXPECT_EQ(words.Position(), 5u);             // the stem "run" advances 3
  EXPECT_EQ(words.NotePosition(first), 0u);    // at 5: the first use was at 0
  EXPECT_EQ(first->firstPosition, 5u);
  EXPECT_EQ(words.NotePosition(english), 5u);  // at 7, last at 2
  EXPECT_EQ(english->firstPosition, 2u);
  EXPECT_EQ(words.NotePosition(first), 5u);    // at 10, last at 5
  CWord* bare = words.AddWord("xyz");          // no "/": the whole key counts
  words.NotePosition(bare);
  EXPECT_EQ(words.Position(), 15u);
}

TEST(CAllWordsTest, CollectWalksInPreOrderAboveTheMinimum) {
  CAllWords words;
  Occur(words, "a/n");
  Occur(words, "b/n");
  Occur(words, "c/n");
  Occur(words, "c/n");
  words.AddWord("d/n");  // added without an occurrence: count 0
  std::vector<std::string> seen;
  CWordList list;
  words.CollectWords(&list, 0);
  for (const CWordEntry& entry : list) seen.push_back(entry.word->Text());
  EXPECT_EQ(seen, (std::vector<std::string>{"b/n", "a/n", "c/n"}));
  CWordList frequent;
  words.CollectWords(&frequent, 1);
  ASSERT_FALSE(frequent.Empty());
  EXPECT_STREQ(frequent.Entry(frequent.Head()).word->Text(), "c/n");
  EXPECT_EQ(frequent.Head(), frequent.Tail());
}

TEST(CAllWordsTest, ResetEmptiesEverything) {
  CAllWords words;
  Occur(words, "a/n");
  Occur(words, "b/n");
  Occur(words, "running/nx");
  words.Reset();
  EXPECT_EQ(words.Root(), nullptr);
  EXPECT_EQ(words.Total(), 0u);
  EXPECT_EQ(words.Distinct(), 0u);
  EXPECT_EQ(words.Position(), 0u);
  CWord* again = Occur(words, "a/n");
  EXPECT_EQ(again->count, 1u);
  CWord* english = Occur(words, "running/nx");  // a written form seen before the reset
  EXPECT_EQ(english->count, 1u);
  EXPECT_EQ(words.Distinct(), 2u);
}

TEST(CWordTest, OccurrencesAndSentences) {
  CWord word;
  for (int kind : {17, 0, 0, 15, 16, -1, 18}) word.AddOccurrence(kind);
  EXPECT_EQ(word.count, 2u);
  EXPECT_EQ(word.formats[0], 2);
  EXPECT_EQ(word.formats[15], 1);
  EXPECT_EQ(word.formats[16], 1);
  auto* one = reinterpret_cast<CSentence*>(0x10);
  auto* two = reinterpret_cast<CSentence*>(0x20);
  for (CSentence* s : {one, one, two, two}) word.AddSentence(s);
  EXPECT_EQ(word.Sentences(), (std::vector<CSentence*>{one, two}));
}

}  // namespace
}  // namespace quillet
