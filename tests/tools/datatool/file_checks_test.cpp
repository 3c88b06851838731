// The checks the tool makes before it writes, and the byte order of its files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/datatool/dictionary_file.h"
#include "tools/datatool/doc_freq.h"
#include "tools/datatool/sources.h"
#include "tools/datatool/stop_word_file.h"
#include "tools/datatool/tag_map.h"
#include "tools/datatool/tag_statistics_file.h"

namespace quillet::datatool {
namespace {

// Builds dictionary entries, statistics and table text by hand and runs the datatool functions on
// them in memory: a writer fills a byte string and returns a status, and the tests look at both.
// This helper packs a short text tag into the entry's integer form and leaves the last field 0.
// Order matters for dictionaries: SortEntries, then CapWordFrequencies where sums may be too high,
// then WriteDictionary, which refuses unsorted entries. WriteStopWords, by contrast, sorts and
// drops duplicates itself.
DictEntry Entry(std::string word, const char* tag, int32_t frequency = 1) {
  return DictEntry{std::move(word), PackTag(tag), frequency, 0};
}

TEST(DocFreqTest, RarityIsTheNearestAWholeNumberAllows) {
  // The sweep runs past ln(94127), about 11.45, so it also covers rarities where the only possible
  // answer is 0.
  for (double idf = 0.0; idf < 13.0; idf += 0.037) {
    SCOPED_TRACE(idf);
    const int32_t d = DocFreqForIdf(idf, kChineseDocuments);
    ASSERT_GE(d, 0);
    // A count f stands for the rarity ln(N / (f + 1)). The error falls and then rises as f grows,
    // so beating both neighbours is enough to prove d the nearest of all counts.
    const auto error = [&](double f) { return std::fabs(std::log(kChineseDocuments / (f + 1)) - idf); };
    // At d = 0 the lower neighbour would be -1, which divides by zero.
    if (d > 0) {
      EXPECT_LE(error(d), error(d - 1));
    }
    if (d + 1 < kChineseDocuments) {
      EXPECT_LE(error(d), error(d + 1));
    }
  }
  EXPECT_EQ(DocFreqForIdf(0.0, kChineseDocuments), 94127);  // everywhere: rarity 0
  EXPECT_EQ(DocFreqForIdf(30.0, kChineseDocuments), 0);     // rarer than any whole number shows
  // Here 10 is f + 1, so the count is 9.
  EXPECT_EQ(DocFreqForIdf(std::log(58702.0 / 10), kEnglishDocuments), 9);
}

TEST(DocFreqTest, FitsTheDocumentLengthThatMadeThePairs) {
  std::vector<std::pair<double, double>> pairs;
  // The pairs are computed with length 40, so the fit has to give 40 back; with no pairs it gives
  // 0.
  for (double share = 1e-7; share < 1e-2; share *= 1.5) pairs.emplace_back(share, IdfFromShare(share, 40));
  EXPECT_EQ(FitDocumentLength(pairs), 40);
  EXPECT_EQ(FitDocumentLength({}), 0);
}

TEST(DictionaryFileTest, SortsByBucketThenUnsignedRemainderThenTag) {
  // "\xb0\xa1" sorts after ASCII only when bytes count as unsigned; a prefix
  // comes before the longer word; tags ascend within one word.
  std::vector<DictEntry> entries = {
      Entry("ab\xb0\xa1", "n"), Entry("abc", "v"), Entry("abc", "n"), Entry("ab", "n"),
      Entry("\xb0\xa1\xb0\xa1", "n"), Entry("abcd", "n"), Entry("ac", "n")};
  SortEntries(&entries);
  std::vector<std::string> order;
  for (const DictEntry& e : entries) order.push_back(e.word + "/" + TagText(e.tag));
  EXPECT_EQ(order, (std::vector<std::string>{"ab/n", "abc/n", "abc/v", "abcd/n", "ab\xb0\xa1/n",
                                             "ac/n", "\xb0\xa1\xb0\xa1/n"}));
  std::string bytes;
  // The writer accepting the result shows that its own order check agrees with SortEntries.
  EXPECT_TRUE(WriteDictionary(entries, &bytes).ok());
}

TEST(DictionaryFileTest, RefusesWhatTheAnalyzerCannotUse) {
  std::vector<DictEntry> twenty_tags;
  // The tags run from a to t, distinct and ascending, so neither order nor repetition can cause
  // the refusal, only their number.
  for (char a = 'a'; twenty_tags.size() < 20; ++a) twenty_tags.push_back(Entry("xy", std::string(1, a).c_str()));
  struct Case {
    const char* name;
    std::vector<DictEntry> entries;
  };
  // The NUL case passes its length because a plain literal would end at the NUL. The bad tag is
  // set directly, since PackTag turns "N" into 0. The overflow case sums to 4000000000, past the
  // signed 32-bit maximum of 2147483647.
  const Case cases[] = {
      {"out of order", {Entry("ac", "n"), Entry("ab", "n")}},
      {"repeated", {Entry("ab", "n"), Entry("ab", "n")}},
      {"one byte", {Entry("a", "n")}},
      {"second byte below 0x40", {Entry("c#", "n")}},
      {"digit first", {Entry("3g", "n")}},
      {"too long", {Entry(std::string(240, 'a'), "n")}},
      {"NUL inside", {Entry(std::string("ab\0c", 4), "n")}},
      {"bad tag", {DictEntry{"ab", 0x4E00, 1, 0}}},
      {"negative", {Entry("ab", "n", -1)}},
      {"20 tags", twenty_tags},
      {"frequency overflow", {Entry("ab", "a", 2000000000), Entry("ab", "b", 2000000000)}},
      {"cost below 0", {Entry("ab", "a", kMaxWordFrequency + 1)}},
      {"cost below 0 over the tags", {Entry("ab", "a", kMaxWordFrequency), Entry("ab", "b", 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    EXPECT_FALSE(WriteDictionary(c.entries, &bytes).ok());
  }
  twenty_tags.pop_back();
  std::string bytes;
  EXPECT_TRUE(WriteDictionary(twenty_tags, &bytes).ok()) << "19 tags fit";
}

TEST(DictionaryFileTest, CapKeepsEachWordsSumWithinTheCostOfZero) {
  std::vector<DictEntry> entries = {Entry("ab", "n", 1000), Entry("ab", "v", 2000000),
                                    Entry("ab", "vn", 1000000), Entry("ac", "n", kMaxWordFrequency),
                                    Entry("ad", "n", 2000000000)};
  SortEntries(&entries);
  // The result counts words, not entries: ab's three entries sum to 3001000 and count once, ad
  // counts once, and ac, exactly at the limit, is left alone.
  EXPECT_EQ(CapWordFrequencies(&entries), 2u);
  std::vector<int32_t> frequencies;
  for (const DictEntry& e : entries) frequencies.push_back(e.frequency);
  // Each of ab's shares kept, rounded down: 1000, 2000000 and 1000000 of 3001000.
  EXPECT_EQ(frequencies, (std::vector<int32_t>{693, 1386201, 693100, kMaxWordFrequency,
                                               kMaxWordFrequency}));
  std::string bytes;
  EXPECT_TRUE(WriteDictionary(entries, &bytes).ok());
}

TEST(DictionaryFileTest, AdditionsRefuseCoreEntriesAndLongLines) {
  const std::vector<DictEntry> core = {Entry("ab", "n")};
  std::string text;
  // A core word with a new tag is accepted; only the same word and tag together are refused.
  EXPECT_TRUE(WriteAdditions({Entry("ab", "v")}, core, &text).ok());
  EXPECT_EQ(text, "ab\t1 0 v\n");
  EXPECT_FALSE(WriteAdditions({Entry("ab", "n")}, core, &text).ok());
  // A tab inside the word would read as the separator that follows the word.
  EXPECT_FALSE(WriteAdditions({Entry("a\tb", "n")}, core, &text).ok());
  EXPECT_FALSE(WriteAdditions({Entry("ab" + std::string(120, 'c'), "n")}, core, &text).ok());
}

TEST(StopWordFileTest, SortsUnsignedAndRefusesBadWords) {
  std::string bytes;
  ASSERT_TRUE(WriteStopWords({"b", "\xb5\xc4", "ab", "a", "b"}, &bytes).ok());
  // A four-byte count, low byte first, then a length byte before each word; "b" was given twice
  // and is counted once. The literals are split because "\x01a" would be read as one longer hex
  // escape.
  EXPECT_EQ(bytes, std::string("\x04\0\0\0", 4) + "\x01" "a" "\x02" "ab" "\x01" "b" "\x02\xb5\xc4");
  EXPECT_FALSE(WriteStopWords({""}, &bytes).ok());
  // One length byte can hold at most 255.
  EXPECT_FALSE(WriteStopWords({std::string(256, 'a')}, &bytes).ok());
  EXPECT_TRUE(WriteStopWords({std::string(255, 'a')}, &bytes).ok());
}

TEST(TagStatisticsFileTest, RefusesUnorderedTagsAndValuesPast32Bits) {
  TagStatistics s{{PackTag("n"), PackTag("v")}, {3, 4}, {1, 2, 3, 0}};
  std::string bytes;
  ASSERT_TRUE(WriteTagStatistics(s, &bytes).ok());
  // Two tags, two frequencies and the 2 by 2 table take 4 bytes a value, after the 4-byte tag
  // count; the remaining 8 bytes include the total at offset 16.
  EXPECT_EQ(bytes.size(), 4u + 8 + 8 + 8 + 16);
  EXPECT_EQ(bytes.substr(16, 4), std::string("\x07\0\0\0", 4)) << "total is the sum";
  TagStatistics unordered = s;
  std::swap(unordered.tags[0], unordered.tags[1]);
  EXPECT_FALSE(WriteTagStatistics(unordered, &bytes).ok());
  TagStatistics big = s;
  // Each value fits, but the total of 4000000000 does not fit a signed 32-bit integer.
  big.frequency = {2000000000, 2000000000};
  EXPECT_FALSE(WriteTagStatistics(big, &bytes).ok());
}

TEST(TagMapTest, MapsLongTagsAndKeepsShortOnes) {
  EXPECT_EQ(MapTag("eng"), "nx");
  EXPECT_EQ(MapTag("nrt"), "nr");
  EXPECT_EQ(MapTag("nrfg"), "nr");
  EXPECT_EQ(MapTag("uj"), "uj");
  EXPECT_EQ(MapTag("abc"), "");
  // The first letter is the high byte and the second the low byte, 0 when absent, so packed tags
  // compare in alphabetical order.
  EXPECT_EQ(PackTag("nx"), 0x6E78);
  EXPECT_EQ(PackTag("m"), 0x6D00);
  EXPECT_EQ(PackTag("N"), 0);
}

TEST(ModelTablesTest, ParsesTheLiteralTables) {
  std::map<ModelState, double> start;
  ASSERT_TRUE(ParseStartTable("P={('B', 'a'): -4.5,\n ('S', 'x'): -3.14e+100}", &start).ok());
  EXPECT_EQ(start.size(), 2u);
  EXPECT_DOUBLE_EQ(start[ModelState('B', "a")], -4.5);
  std::map<ModelState, std::map<ModelState, double>> transition;
  ASSERT_TRUE(ParseTransitionTable(
                  "P={('B', 'a'): {('E', 'a'): -0.005, ('M', 'a'): -5.2},\n ('B', 'ag'): {},\n}",
                  &transition)
                  .ok());
  // The size is checked before any lookup, because operator[] would insert a missing state and
  // hide that the parser had dropped the one with an empty table.
  EXPECT_EQ(transition.size(), 2u);
  EXPECT_DOUBLE_EQ(transition[ModelState('B', "a")][ModelState('M', "a")], -5.2);
  EXPECT_TRUE(transition[ModelState('B', "ag")].empty());
  EXPECT_FALSE(ParseStartTable("P={('B', 'a') -4.5}", &start).ok());
  EXPECT_FALSE(ParseTransitionTable("P={('B', 'a'): {('E', 'a'): }}", &transition).ok());
}

}  // namespace
}  // namespace quillet::datatool
