/*
 * Checks that the prefix trie of a LexDictionary gives the same answers as the dictionary's own
 * LookUpPrefix. ExpectTrieAgrees is the shared comparison, run on random words over a small
 * dictionary and then on the golden data. Another test compares atom lattices filled with and
 * without the trie, and the last covers when the trie exists at all. The order is load, add, then
 * build: a word added after BuildPrefixTrie drops the trie until the next build.
 */
#include "lexora/prefix_trie.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lexora/atom_lattice.h"
#include "lexora/atom_spans.h"
#include "lexora/atoms.h"
#include "lexora/dictionary.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using testing::DictWord;
using testing::TagValue;
using testing::TempDrive;

const std::string kZhong = "\xD6\xD0";  // 中
const std::string kGuo = "\xB9\xFA";    // 国
const std::string kRen = "\xC8\xCB";    // 人

// Shows GBK bytes readably in failure messages. The unsigned char matters: byte D6 prints as d6,
// where a signed char would widen to a negative int and the three-byte cell would hold ff.
std::string Hex(const std::string& bytes) {
  std::string out;
  char cell[3];
  for (unsigned char c : bytes) {
    std::snprintf(cell, sizeof cell, "%02x", c);
    out += cell;
  }
  return out;
}

// Every prefix of text, walked through the trie, finds what LookUpPrefix
// finds: an entry or none, a word or not, and the word's tags as the lattice
// prices them.
void ExpectTrieAgrees(const LexDictionary& dict, const std::string& text) {
  const PrefixTrie* trie = dict.prefix_trie();
  ASSERT_NE(trie, nullptr);
  // Prefixes grow by bytes, not characters, so 中国 (D6 D0 B9 FA) is also compared at lengths 1 and
  // 3, in the middle of a character.
  for (size_t length = 1; length <= text.size(); ++length) {
    const std::string prefix = text.substr(0, length);
    TagFreq tags[kMaxWordTags];
    const PrefixLookup want = dict.LookUpPrefix(prefix.c_str(), tags, kMaxWordTags);
    const PrefixTrie::Place place = trie->Walk(prefix);
    ASSERT_EQ(place.found(), want.entry != nullptr) << Hex(prefix);
    if (!place.found()) continue;
    const PrefixTrie::Word* word = trie->WordAt(place);
    ASSERT_EQ(word != nullptr, want.is_word) << Hex(prefix);
    if (word == nullptr) continue;
    // Only the tags the look-up wrote are summed, so the trie's total must leave out those beyond
    // kMaxWordTags as well.
    int64_t total = 0;
    for (int t = 0; t < want.tag_count; ++t) total += tags[t].frequency;
    EXPECT_EQ(word->total, total) << Hex(prefix);
    EXPECT_EQ(word->tag_count, want.tag_count) << Hex(prefix);
    if (want.tag_count == 1) {
      EXPECT_EQ(word->tag, tags[0].tag) << Hex(prefix);
    }
    EXPECT_EQ(word->entry_ref, want.entry_ref) << Hex(prefix);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The GBK inputs of the golden analyzer cases.
std::vector<std::string> GoldenInputs() {
  std::vector<std::string> inputs;
  std::istringstream lines(ReadFile(testing::GoldenDir() + "/lexora.tsv"));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    // The hex is the second tab-separated field. For a line x, tab, b0a1, tab, y the tabs stand at
    // 1 and 6, which gives 6 - 1 - 1 = 4 characters; without a second tab substr stops at the end
    // of the line.
    const std::string hex = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    // A zero byte would end the text early for LookUpPrefix, which is given a C string, but not
    // for Walk, which is given the std::string, so such inputs are left out.
    if (bytes.find('\0') == std::string::npos) inputs.push_back(bytes);
  }
  return inputs;
}

class PrefixTrieTest : public ::testing::Test {
 protected:
  void Load(const std::vector<DictWord>& words, const std::vector<DictWord>& additions,
            bool sorted = true) {
    drive_.WriteData("DoZezu.dic", testing::DictionaryBytes(words, 192 * 192, sorted));
    ASSERT_TRUE(dict_.Load(drive_.DataFolder() + "DoZezu.dic"));
    if (!additions.empty()) {
      drive_.WriteData("Modify.txt", testing::AdditionsText(additions));
      ASSERT_TRUE(dict_.LoadAdditions(drive_.DataFolder() + "Modify.txt"));
    }
    dict_.BuildPrefixTrie();
  }

  TempDrive drive_;
  LexDictionary dict_;
};

// Random words over a few buckets (Chinese, and letters whose one-byte texts
// read a bucket of their own), with repeated tags, more tags than a look-up
// keeps, and added words that repeat, extend or stand beside the file's.
TEST_F(PrefixTrieTest, WalksAgreeWithLookUpsOnRandomDictionaries) {
  // A fixed seed, with plain % in place of a library distribution, gives the same words on every
  // run and platform.
  std::mt19937 random(3);
  const std::string heads[] = {kZhong, kGuo, "a", "ab", "b"};
  const std::string pieces[] = {kGuo, kRen, kZhong, "a", "b"};
  auto random_word = [&](int max_pieces) {
    std::string w = heads[random() % 5];
    const int n = static_cast<int>(random() % (max_pieces + 1));
    for (int i = 0; i < n; ++i) w += pieces[random() % 5];
    return w;
  };
  const char* tags[] = {"n", "v", "a", "ns", "d"};
  std::vector<DictWord> file;
  // About one word in five is a bare head, some 60 of the 300 over five heads, so the same text
  // comes back under several tags.
  for (int i = 0; i < 300; ++i) file.push_back({random_word(4), tags[i % 5], i + 1, i});
  // Frequencies run from 97 for a to 122 for z, so swapping one kept tag for another would change
  // the total.
  for (char c = 'a'; c <= 'z'; ++c) file.push_back({kZhong + kRen, std::string(1, c), c, 0});
  std::vector<DictWord> added;
  for (int i = 0; i < 40; ++i) added.push_back({random_word(5), tags[i % 3], 1000 + i, i});
  added.push_back({kRen + kGuo + kZhong, "n", 7, 7});  // a bucket of added words alone
  added.push_back({kRen + kGuo, "v", 8, 8});
  Load(file, added);
  for (int i = 0; i < 400; ++i) ExpectTrieAgrees(dict_, random_word(6));
  // The extra b takes the walk one byte past the end of the added word.
  for (const DictWord& w : added) ExpectTrieAgrees(dict_, w.word + "b");
}

TEST_F(PrefixTrieTest, GoldenDictionaryAgreesOnEverySubstringOfTheGoldenInputs) {
  ASSERT_TRUE(dict_.Load(testing::GoldenDir() + "/data/DoZezu.dic"));
  ASSERT_TRUE(dict_.LoadAdditions(testing::GoldenDir() + "/data/Modify.txt"));
  dict_.BuildPrefixTrie();
  const std::vector<std::string> inputs = GoldenInputs();
  // Guards against passing on nothing: ReadFile gives an empty string for a file it cannot open.
  ASSERT_GT(inputs.size(), 100u);
  for (const std::string& input : inputs) {
    for (size_t start = 0; start < input.size(); ++start) {
      ExpectTrieAgrees(dict_, input.substr(start, 24));
      // An ASSERT in the helper returns from the helper alone; this check ends the test at the
      // first text that differs.
      if (HasFailure()) return;
    }
  }
}

// The lattice the trie fills equals the one the look-ups fill, edge for edge.
TEST_F(PrefixTrieTest, AtomLatticesAreTheSameWithAndWithoutTheTrie) {
  LexDictionary plain;
  ASSERT_TRUE(plain.Load(testing::GoldenDir() + "/data/DoZezu.dic"));
  ASSERT_TRUE(plain.LoadAdditions(testing::GoldenDir() + "/data/Modify.txt"));
  ASSERT_TRUE(dict_.Load(testing::GoldenDir() + "/data/DoZezu.dic"));
  ASSERT_TRUE(dict_.LoadAdditions(testing::GoldenDir() + "/data/Modify.txt"));
  dict_.BuildPrefixTrie();
  ASSERT_EQ(plain.prefix_trie(), nullptr);
  ASSERT_NE(dict_.prefix_trie(), nullptr);
  auto table = std::make_unique<AtomTable>();
  AtomSpans atoms;
  LogCountMemo log_count;
  auto with_trie = std::make_unique<WordLattice>();
  auto without = std::make_unique<WordLattice>();
  for (const std::string& input : GoldenInputs()) {
    SplitAtoms(input.c_str(), *table);
    atoms.Assign(*table, kMaxAtoms);
    FillAtomLattice(atoms, dict_, log_count, *with_trie);
    FillAtomLattice(atoms, plain, log_count, *without);
    for (int i = 0; i < atoms.count(); ++i) {
      for (int j = i + 1; j <= atoms.count(); ++j) {
        double cost_a = 0, cost_b = 0;
        int32_t tag_a = 0, tag_b = 0, ref_a = 0, ref_b = 0;
        const bool a = with_trie->GetEdge(i, j, &cost_a, &tag_a, &ref_a);
        const bool b = without->GetEdge(i, j, &cost_b, &tag_b, &ref_b);
        ASSERT_EQ(a, b) << Hex(input) << " " << i << "-" << j;
        EXPECT_EQ(cost_a, cost_b);
        EXPECT_EQ(tag_a, tag_b);
        EXPECT_EQ(ref_a, ref_b);
      }
    }
  }
}

TEST_F(PrefixTrieTest, TrieIsDroppedByChangesAndNotBuiltForAnUnorderedFile) {
  Load({{kZhong + kGuo, "n", 1, 1}, {kZhong + kRen, "n", 1, 1}}, {});
  ASSERT_NE(dict_.prefix_trie(), nullptr);
  dict_.Add((kZhong + kZhong).c_str(), TagValue("n"), 1, 1);
  EXPECT_EQ(dict_.prefix_trie(), nullptr);
  dict_.BuildPrefixTrie();
  ASSERT_NE(dict_.prefix_trie(), nullptr);
  ExpectTrieAgrees(dict_, kZhong + kZhong);

  // Load itself calls BuildPrefixTrie, so a null trie here means that the build declined. C8 CB
  // now stands before B9 FA, out of byte order.
  Load({{kZhong + kRen, "n", 1, 1}, {kZhong + kGuo, "n", 1, 1}}, {}, /*sorted=*/false);
  EXPECT_EQ(dict_.prefix_trie(), nullptr);
}

}  // namespace
}  // namespace quillet
