#include "lexora/dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using testing::DictWord;
using testing::TagValue;
using testing::TempDrive;

// GBK characters used below.
const std::string kZhong = "\xD6\xD0";   // 中
const std::string kGuo = "\xB9\xFA";     // 国
const std::string kRen = "\xC8\xCB";     // 人
const std::string kMin = "\xC3\xF1";     // 民
const std::string kKan = "\xBF\xB4";     // 看

class DictionaryTest : public ::testing::Test {
 protected:
  void Load(const std::vector<DictWord>& words, const std::vector<DictWord>& additions = {}) {
    drive_.WriteData("DoZezu.dic", testing::DictionaryBytes(words));
    ASSERT_TRUE(dict_.Load(drive_.DataFolder() + "DoZezu.dic"));
    if (!additions.empty()) {
      drive_.WriteData("Modify.txt", testing::AdditionsText(additions));
      ASSERT_TRUE(dict_.LoadAdditions(drive_.DataFolder() + "Modify.txt"));
    }
  }
  std::string Tags(const std::string& word) {
    TagFreq pairs[kMaxWordTags];
    const int n = dict_.GetTags(word.c_str(), pairs, kMaxWordTags);
    std::string out;
    for (int i = 0; i < n; ++i) {
      out += std::string(1, TagFirst(pairs[i].tag)) +
             (TagSecond(pairs[i].tag) ? std::string(1, TagSecond(pairs[i].tag)) : "") + "=" +
             std::to_string(pairs[i].frequency) + " ";
    }
    return out;
  }

  TempDrive drive_;
  LexDictionary dict_;
};

TEST_F(DictionaryTest, FindAndGetTagsFollowEntryOrder) {
  Load({{kZhong + kGuo, "v", 5, 50}, {kZhong + kGuo, "n", 9, 90}, {kZhong + kGuo, "ns", 7, 70},
        {kZhong, "f", 3, 30}, {kZhong + kGuo + kRen, "n", 2, 20}},
       {{kZhong + kGuo, "a", 1, 10}, {kZhong + kGuo, "n", 100, 100}, {kZhong + kMin, "n", 4, 40}});
  const std::string zg = kZhong + kGuo;
  // File entries in tag order, then the added one; the added duplicate of "n" is dropped.
  EXPECT_EQ(Tags(zg), "n=9 ns=7 v=5 a=1 ");
  EXPECT_EQ(dict_.Find(zg.c_str(), kAnyTag)->tag, TagValue("n"));
  EXPECT_EQ(dict_.DocFreq(zg.c_str(), TagValue("n")), 90);
  EXPECT_EQ(dict_.Frequency(zg.c_str(), TagValue("a")), 1);
  EXPECT_EQ(dict_.Frequency(zg.c_str(), TagValue("d")), 0);
  EXPECT_EQ(Tags(kZhong), "f=3 ");
  EXPECT_EQ(Tags(kZhong + kMin), "n=4 ");  // added entries alone are still collected
  EXPECT_EQ(Tags(kZhong + kRen), "");
  EXPECT_FALSE(dict_.Contains("", kAnyTag));
}

TEST_F(DictionaryTest, GetTagsKeepsAtMostTheCapacity) {
  std::vector<DictWord> words;
  for (char c = 'a'; c <= 'z'; ++c) words.push_back({kKan, std::string(1, c), c, 0});
  Load(words);
  TagFreq pairs[kMaxWordTags];
  ASSERT_EQ(dict_.GetTags(kKan.c_str(), pairs, kMaxWordTags), kMaxWordTags);
  EXPECT_EQ(pairs[kMaxWordTags - 1].tag, TagValue("s"));
}

TEST_F(DictionaryTest, AdditionsKeepAscendingOrderAndNeverChangeEntries) {
  Load({{kRen + kMin, "n", 9, 90}},
       {{kRen + kMin, "n", 1, 1}, {kRen + kMin, "vn", 3, 3}, {kRen + kMin, "a", 2, 2},
        {kRen + kMin + kGuo, "n", 5, 5}, {kRen, "q", 6, 6}});
  EXPECT_EQ(Tags(kRen + kMin), "n=9 a=2 vn=3 ");
  EXPECT_EQ(dict_.DocFreq((kRen + kMin).c_str(), TagValue("n")), 90);
  // "人" (remainder "") sorts before "人民..." in the added list.
  const WordEntry* first_added = dict_.FindPrefix(kRen.c_str());
  ASSERT_NE(first_added, nullptr);
  EXPECT_STREQ(first_added->Text(), kMin.c_str());  // the file entry wins
}

TEST_F(DictionaryTest, BucketsOutsideTheRangeFindNothing) {
  // Index 0 ("@@") may be added but is never found; words past N are dropped.
  drive_.WriteData("DoZezu.dic", testing::DictionaryBytes({{"@@x", "n", 1, 1}}, 200));
  ASSERT_TRUE(dict_.Load(drive_.DataFolder() + "DoZezu.dic"));
  dict_.Add("@@", TagValue("n"), 1, 1);
  dict_.Add("@A", TagValue("n"), 1, 1);     // index 1
  dict_.Add("\xB0\xA1", TagValue("n"), 1, 1);  // index far above 200
  EXPECT_FALSE(dict_.Contains("@@x", kAnyTag));
  EXPECT_FALSE(dict_.Contains("@@", kAnyTag));
  EXPECT_EQ(dict_.FindPrefix("@@"), nullptr);
  EXPECT_TRUE(dict_.Contains("@A", TagValue("n")));
  EXPECT_FALSE(dict_.Contains("\xB0\xA1", kAnyTag));
}

// FindPrefix gives the entry that a linear scan of the bucket gives: the
// first file entry (array order) whose remainder begins with the text's, else
// the first such added entry.
TEST_F(DictionaryTest, FindPrefixMatchesTheLinearScan) {
  for (bool sorted : {true, false}) {
    SCOPED_TRACE(sorted ? "sorted file" : "unsorted file");
    std::mt19937 random(sorted ? 7 : 11);
    const std::string letters[] = {kGuo, kRen, kMin, "a", "b"};
    auto random_word = [&](int max_chars) {
      std::string w = kZhong;
      const int n = static_cast<int>(random() % (max_chars + 1));
      for (int i = 0; i < n; ++i) w += letters[random() % 5];
      return w;
    };
    std::vector<DictWord> file;
    for (int i = 0; i < 200; ++i) file.push_back({random_word(3), i % 2 ? "n" : "v", i, i});
    std::vector<DictWord> added;
    for (int i = 0; i < 20; ++i) added.push_back({random_word(3), "a", i, i});

    drive_.WriteData("DoZezu.dic", testing::DictionaryBytes(file, 192 * 192, sorted));
    ASSERT_TRUE(dict_.Load(drive_.DataFolder() + "DoZezu.dic"));
    for (const DictWord& w : added) dict_.Add(w.word.c_str(), TagValue(w.tag), 1, 1);

    // The file's array order, as the writer laid it out.
    std::vector<DictWord> array = file;
    if (sorted) {
      std::stable_sort(array.begin(), array.end(), [](const DictWord& a, const DictWord& b) {
        const int order = std::strcmp(a.word.c_str() + 2, b.word.c_str() + 2);
        return order != 0 ? order < 0 : TagValue(a.tag) < TagValue(b.tag);
      });
    }
    for (int i = 0; i < 300; ++i) {
      const std::string text = random_word(4);
      const std::string rest = text.substr(2);
      std::string want = "none";
      for (const DictWord& w : array) {
        if (w.word.compare(2, rest.size(), rest) == 0) {
          want = w.word.substr(2) + "/" + w.tag;
          break;
        }
      }
      if (sorted) {
        // Find(-1) gives the word's first file entry, else its first added one.
        std::string find_want = "none";
        for (const DictWord& w : array) {
          if (w.word.substr(2) == rest) {
            find_want = rest + "/" + w.tag;
            break;
          }
        }
        if (find_want == "none") {
          for (const DictWord& w : added) {
            if (w.word.substr(2) == rest) find_want = rest + "/a";
          }
        }
        const WordEntry* found = dict_.Find(text.c_str(), kAnyTag);
        const std::string found_text =
            found == nullptr ? "none"
                             : std::string(found->Text()) + "/" + TagFirst(found->tag) +
                                   (TagSecond(found->tag) ? std::string(1, TagSecond(found->tag)) : "");
        ASSERT_EQ(found_text, find_want) << "Find " << text;
        // Find with a tag meets the entry a bisection over the file meets,
        // also when the word holds that tag twice.
        for (const char* tag : {"n", "v"}) {
          int low = 0, high = static_cast<int>(array.size()) - 1, met = -1;
          while (low <= high && met < 0) {
            const int middle = (low + high) / 2;
            int order = std::strcmp(array[middle].word.c_str() + 2, rest.c_str());
            if (order == 0) order = TagValue(array[middle].tag) < TagValue(tag) ? -1 : (TagValue(array[middle].tag) > TagValue(tag) ? 1 : 0);
            if (order == 0) met = middle;
            if (order < 0) low = middle + 1;
            if (order > 0) high = middle - 1;
          }
          const WordEntry* tagged = dict_.Find(text.c_str(), TagValue(tag));
          if (met >= 0) {
            ASSERT_NE(tagged, nullptr) << text << " " << tag;
            EXPECT_EQ(tagged->frequency, array[met].frequency) << text << " " << tag;
          } else {
            EXPECT_EQ(tagged, nullptr) << text << " " << tag;
          }
        }
      }
      if (want == "none") {
        std::vector<std::string> adds;
        for (const DictWord& w : added) {
          if (w.word.compare(2, rest.size(), rest) == 0) adds.push_back(w.word.substr(2));
        }
        if (!adds.empty()) {
          want = *std::min_element(adds.begin(), adds.end(), [](const auto& a, const auto& b) {
                   return std::strcmp(a.c_str(), b.c_str()) < 0;
                 }) + "/a";
        }
      }
      const WordEntry* got = dict_.FindPrefix(text.c_str());
      const std::string got_text =
          got == nullptr ? "none"
                         : std::string(got->Text()) + "/" + TagFirst(got->tag) +
                               (TagSecond(got->tag) ? std::string(1, TagSecond(got->tag)) : "");
      ASSERT_EQ(got_text, want) << "text " << text;

      // The lattice's single look-up against FindPrefix, the length test and GetTags.
      TagFreq pairs[kMaxWordTags];
      const PrefixLookup one = dict_.LookUpPrefix(text.c_str(), pairs, 2);
      ASSERT_EQ(one.entry, got) << "text " << text;
      const bool is_word = got != nullptr && (got->length <= rest.size() || got->Text()[rest.size()] == '\0');
      ASSERT_EQ(one.is_word, is_word) << "text " << text;
      if (is_word) {
        TagFreq want_pairs[kMaxWordTags];
        ASSERT_EQ(one.tag_count, dict_.GetTags(text.c_str(), want_pairs, 2)) << "text " << text;
        for (int t = 0; t < one.tag_count; ++t) {
          EXPECT_EQ(pairs[t].tag, want_pairs[t].tag);
          EXPECT_EQ(pairs[t].frequency, want_pairs[t].frequency);
        }
      }

      // A walk over the text's prefixes, one byte longer each time (through
      // one-byte texts, whose bucket the next step leaves), answers as
      // LookUpPrefix does at every step.
      PrefixWalk walk;
      for (size_t length = 1; length <= text.size(); ++length) {
        const std::string prefix = text.substr(0, length);
        TagFreq walked[kMaxWordTags];
        TagFreq direct[kMaxWordTags];
        const PrefixLookup step = dict_.LookUpLonger(prefix.c_str(), length, walk, walked, kMaxWordTags);
        const PrefixLookup alone = dict_.LookUpPrefix(prefix.c_str(), direct, kMaxWordTags);
        ASSERT_EQ(step.entry, alone.entry) << "text " << text << " length " << length;
        ASSERT_EQ(step.is_word, alone.is_word);
        ASSERT_EQ(step.tag_count, alone.tag_count);
        for (int t = 0; t < step.tag_count; ++t) {
          EXPECT_EQ(walked[t].tag, direct[t].tag);
          EXPECT_EQ(walked[t].frequency, direct[t].frequency);
        }
        // The entry the walk found answers GetTags and DocFreq as a fresh search does.
        if (step.entry_ref == 0) continue;
        ASSERT_TRUE(step.is_word);
        TagFreq at[kMaxWordTags];
        ASSERT_EQ(dict_.GetTagsAt(prefix.c_str(), step.entry_ref, at, kMaxWordTags),
                  dict_.GetTags(prefix.c_str(), direct, kMaxWordTags));
        for (int32_t tag : std::initializer_list<int32_t>{kAnyTag, TagValue("n"), TagValue("v"), TagValue("a"), TagValue("d")}) {
          EXPECT_EQ(dict_.DocFreqAt(prefix.c_str(), tag, step.entry_ref),
                    dict_.DocFreq(prefix.c_str(), tag))
              << "text " << prefix << " tag " << tag;
        }
      }
    }
  }
}

TEST_F(DictionaryTest, FindPrefixReportsTheLongerFileWordOverAnAddedWord) {
  Load({{kZhong + kGuo + kRen, "n", 1, 1}}, {{kZhong + kGuo, "n", 5, 5}});
  const WordEntry* e = dict_.FindPrefix((kZhong + kGuo).c_str());
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->Text(), (kGuo + kRen).c_str());
  EXPECT_EQ(e->length, 4);
}

TEST_F(DictionaryTest, AdditionLinesOutsideTheFormatAreDropped) {
  Load({{kZhong, "n", 1, 1}});
  const std::string long_word(140, 'x');
  drive_.WriteData("Modify.txt",
                   kRen + "\t10 20 n\r\n" +         // carriage return stays in the line
                   kMin + "\t10\n" +                // missing fields: dropped
                   kGuo + "\t10 20 abcd\n" +        // tag word too long: dropped
                   kZhong + kGuo + "\t1 2 nsx\n" +  // three letters: tag "ns"
                   kKan + "\t99999999999 2 v\n" +   // frequency out of range: dropped
                   "a b\t3\t4\tnx\n" +               // spaces in the word, tabs as spaces
                   long_word + "\t1 1 n\n" +         // longer than a piece: ends the reading
                   kKan + "\t1 1 v\n");
  ASSERT_TRUE(dict_.LoadAdditions(drive_.DataFolder() + "Modify.txt"));
  EXPECT_EQ(dict_.DocFreq(kRen.c_str(), TagValue("n")), 20);
  EXPECT_FALSE(dict_.Contains(kMin.c_str(), kAnyTag));
  EXPECT_FALSE(dict_.Contains(kGuo.c_str(), kAnyTag));
  EXPECT_TRUE(dict_.Contains((kZhong + kGuo).c_str(), TagValue("ns")));
  EXPECT_EQ(dict_.Frequency("a b", TagValue("nx")), 3);
  EXPECT_FALSE(dict_.Contains(kKan.c_str(), kAnyTag));
}

TEST_F(DictionaryTest, AnEmptyLineEndsTheAdditions) {
  Load({{kZhong, "n", 1, 1}});
  drive_.WriteData("Modify.txt", kRen + "\t1 1 n\n\n" + kMin + "\t1 1 n\n");
  ASSERT_TRUE(dict_.LoadAdditions(drive_.DataFolder() + "Modify.txt"));
  EXPECT_TRUE(dict_.Contains(kRen.c_str(), kAnyTag));
  EXPECT_FALSE(dict_.Contains(kMin.c_str(), kAnyTag));
}

TEST_F(DictionaryTest, MissingFilesLeaveTheDictionaryEmpty) {
  EXPECT_FALSE(dict_.Load(drive_.DataFolder() + "absent.dic"));
  EXPECT_FALSE(dict_.LoadAdditions(drive_.DataFolder() + "absent.txt"));
  dict_.Add(kRen.c_str(), TagValue("n"), 1, 1);  // no buckets: dropped
  EXPECT_FALSE(dict_.Contains(kRen.c_str(), kAnyTag));
  EXPECT_EQ(dict_.bucket_count(), 0);
}

// Damaged dictionaries: complete entries before the damage are kept, and
// nothing is allocated beyond what the file holds.
TEST_F(DictionaryTest, DamagedFilesKeepTheCompleteEntries) {
  const std::vector<DictWord> words = {
      {kZhong, "n", 1, 1}, {kZhong + kGuo, "ns", 2, 2}, {kRen, "n", 3, 3}, {kRen + kMin, "n", 4, 4}};
  const int zhong = BucketIndex(kZhong.c_str());
  // 中 (and 中国) fill the last bucket, so its count sits at 4 + 4 * zhong
  // after the empty counts of the buckets before.
  const std::string whole = testing::DictionaryBytes(words, zhong + 1);
  // Cut at every length near the entries: each word is found whole or not at all.
  for (size_t cut = 0; cut <= whole.size(); cut += (cut < 64 || cut + 200 > whole.size()) ? 1 : 997) {
    drive_.WriteData("DoZezu.dic", whole.substr(0, cut));
    ASSERT_TRUE(dict_.Load(drive_.DataFolder() + "DoZezu.dic"));
    for (const DictWord& w : words) {
      const WordEntry* e = dict_.Find(w.word.c_str(), kAnyTag);
      if (e != nullptr) {
        EXPECT_EQ(e->frequency, w.frequency) << "cut " << cut;
      }
    }
  }
  EXPECT_TRUE(dict_.Contains((kRen + kMin).c_str(), kAnyTag));

  const std::string only_zhong = testing::DictionaryBytes({words[0], words[1]}, zhong + 1);
  const size_t count_at = 4 + 4 * static_cast<size_t>(zhong);
  struct Case {
    const char* name;
    std::string bytes;
    bool zhong_found;
  };
  const Case cases[] = {
      {"negative N", testing::Int32Bytes(-5) + only_zhong.substr(4), false},
      {"huge N, short file", testing::Int32Bytes(0x7FFFFFFF) + only_zhong.substr(4), true},
      {"huge C", only_zhong.substr(0, count_at) + testing::Int32Bytes(0x7FFFFFFF) +
                     only_zhong.substr(count_at + 4), true},
      {"negative C", only_zhong.substr(0, count_at) + testing::Int32Bytes(-1) +
                         only_zhong.substr(count_at + 4), false},
      {"three bytes", only_zhong.substr(0, 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& bytes = c.bytes;
    drive_.WriteData("DoZezu.dic", bytes);
    ASSERT_TRUE(dict_.Load(drive_.DataFolder() + "DoZezu.dic"));
    EXPECT_EQ(dict_.Contains(kZhong.c_str(), kAnyTag), c.zhong_found);
    EXPECT_LT(dict_.MemoryUsage(), 2 * bytes.size() + 192 * 192 * 16);
  }
}

// Random bytes as either file: no crash, no read out of bounds (the sanitizer
// build watches), and storage bounded by the file's size.
TEST_F(DictionaryTest, RandomBytesAreReadSafely) {
  std::mt19937 random(99);
  const std::string alphabet = std::string("\t\n\r 0123456789-+nvx\xD6\xD0\xFF\x80", 23) + '\0';
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i) {
      bytes.push_back(round % 2 ? static_cast<char>(random() & 0xFF)
                                : alphabet[random() % alphabet.size()]);
    }
    if (round % 4 == 1) bytes.replace(0, std::min<size_t>(4, bytes.size()), testing::Int32Bytes(300));
    drive_.WriteData("DoZezu.dic", bytes);
    drive_.WriteData("Modify.txt", bytes);
    ASSERT_TRUE(dict_.Load(drive_.DataFolder() + "DoZezu.dic"));
    ASSERT_TRUE(dict_.LoadAdditions(drive_.DataFolder() + "Modify.txt"));
    EXPECT_LT(dict_.MemoryUsage(), 4 * bytes.size() + 192 * 192 * 16 + 4096);
    TagFreq pairs[kMaxWordTags];
    for (const char* text : {"\xD6\xD0", "nv", "\xFF\xFF\xFF", "0", "\x80"}) {
      dict_.FindPrefix(text);
      dict_.GetTags(text, pairs, kMaxWordTags);
    }
  }
}

}  // namespace
}  // namespace quillet
