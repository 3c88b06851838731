/*
 * Checks loading and searching of the stop-word file: a 32-bit count, then entries of one length
 * byte and their text. Lookups behave as a binary search over the entries in file order, so the
 * file itself must be sorted by unsigned byte value. Damaged files must load without failing, and
 * each load replaces what an earlier one left.
 */
#include "summarizer/words/stop_words.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

// A stop-word file from a count and raw entry bytes (each entry a length byte
// and its text), so tests can also write damaged files.
std::string WriteFile(const std::string& name, int32_t count, const std::string& entries) {
  // The count is written as given and need not match the entries, which is how the damaged cases
  // are made.
  const std::string path = quillet::testing::TempPath(name);
  testing::WriteFile(path, testing::Int32Bytes(count) + entries);
  return path;
}

// The single length byte limits a word to 255 bytes. The words keep the order given, so a caller
// who wants them found must sort them.
std::string Entries(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += static_cast<char>(word.size()) + word;
  return out;
}

struct Lookup {
  const char* word;
  bool listed;
};

void ExpectLookups(const CStopWords& stop, const std::vector<Lookup>& lookups) {
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(l.word);
    EXPECT_EQ(stop.IsStopWord(l.word), l.listed);
  }
}

// The word of 255 bytes is the longest that a length byte can describe. The misses include
// prefixes, extensions and another letter case of listed words, so only a full match counts.
TEST(CStopWordsTest, SortedEntriesAreFoundExactly) {
  const std::string longest(255, 'z');
  CStopWords stop;
  const std::string path = quillet::testing::TempPath("sorted");
  testing::WriteFile(path, testing::StopWordBytes({"wa", longest, "c", "a", "b"}));
  stop.Load(path.c_str());
  EXPECT_EQ(stop.Count(), 5);
  ExpectLookups(stop, {{"a", true}, {"b", true}, {"c", true}, {"wa", true}, {longest.c_str(), true},
                       {"", false}, {"A", false}, {"ab", false}, {"was", false}, {"zz", false}});
  EXPECT_FALSE(stop.IsStopWord(nullptr));
}

// The search meets "b" in the middle at once. For "a" it turns to the lower half, finds "c" there
// and gives up.
TEST(CStopWordsTest, UnsortedEntriesMayBeMissed) {
  CStopWords stop;
  stop.Load(WriteFile("unsorted", 3, Entries({"c", "b", "a"})).c_str());
  ExpectLookups(stop, {{"b", true}, {"a", false}});
}

// Compared as signed characters, the bytes from 0x80 up would sort before "z" and the search would
// turn the wrong way.
TEST(CStopWordsTest, HighBytesSortAsUnsigned) {
  CStopWords stop;
  stop.Load(WriteFile("gbk", 3, Entries({"z", "\xB5\xC4", "\xCA\xC7"})).c_str());
  ExpectLookups(stop, {{"z", true}, {"\xB5\xC4", true}, {"\xCA\xC7", true}});
}

TEST(CStopWordsTest, DamagedFilesLoadSafely) {
  struct Case {
    const char* name;
    int32_t count;
    std::string entries;
    int32_t loaded;
    std::vector<Lookup> lookups;
  };
  const std::vector<Case> cases = {
      {"zero", 0, Entries({"a"}), 0, {{"a", false}, {"", false}}},
      {"negative", -5, Entries({"a"}), 0, {{"a", false}, {"", false}}},
      {"most_negative", INT32_MIN, "", 0, {{"", false}}},
      // Missing entries are empty strings, so they take part in the search.
      {"short", 3, Entries({"a"}), 3, {{"a", false}, {"", true}}},
      {"huge", INT32_MAX, Entries({"a", "b"}), INT32_MAX, {{"a", false}, {"b", false}, {"", true}}},
      // The last entry ends inside its bytes: it keeps what was there.
      {"truncated", 2, Entries({"ab"}) + "\x05xy", 2, {{"ab", true}, {"xy", true}}},
      {"length_only", 2, Entries({"ab"}) + "\x05", 2, {{"ab", true}, {"", false}}},
      {"empty_entry", 2, Entries({"", "a"}), 2, {{"", true}, {"a", true}}},
  };
  // The loaded count is the one from the file's head, or 0 if that is negative, and not the number
  // of entries read. In the "short" case the middle entry is an empty string, so the search for
  // "a" moves right, past the real entry in front.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStopWords stop;
    stop.Load(WriteFile(c.name, c.count, c.entries).c_str());
    EXPECT_EQ(stop.Count(), c.loaded);
    ExpectLookups(stop, c.lookups);
  }
}

// A failed load must also clear the words of the one before it, so a valid file is loaded first.
TEST(CStopWordsTest, ShortOrMissingFileLeavesTheListEmpty) {
  CStopWords stop;
  stop.Load(WriteFile("first", 1, Entries({"a"})).c_str());
  ASSERT_TRUE(stop.IsStopWord("a"));
  stop.Load((quillet::testing::TempPath("no_such_file")).c_str());
  EXPECT_EQ(stop.Count(), 0);
  EXPECT_FALSE(stop.IsStopWord("a"));

  const std::string path = quillet::testing::TempPath("three_bytes");
  // Three bytes are one short of the count field, so not even the count can be read.
  testing::WriteFile(path, testing::Int32Bytes(1).substr(0, 3));
  stop.Load(path.c_str());
  EXPECT_EQ(stop.Count(), 0);
  stop.Load(nullptr);
  EXPECT_EQ(stop.Count(), 0);
}

}  // namespace
}  // namespace quillet
