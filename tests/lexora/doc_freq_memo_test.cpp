#include "lexora/doc_freq_memo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lexora/word_item.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using testing::TagValue;

const std::string kRenMin = "\xC8\xCB\xC3\xF1";  // 人民

int32_t EntryOf(const LexDictionary& dictionary, const std::string& word) {
  TagFreq tags[kMaxWordTags];
  return dictionary.LookUpPrefix(word.c_str(), tags, kMaxWordTags).entry_ref;
}

// The memory answers as the dictionary does, also once the dictionary has
// gained an entry or another dictionary stands in its place.
TEST(DocFreqMemoTest, AnswersAsTheDictionaryDoesAsItChanges) {
  testing::TempDrive drive;
  drive.WriteData("one.dic", testing::DictionaryBytes({{kRenMin, "n", 50, 7}, {kRenMin, "v", 5, 3}}));
  drive.WriteData("two.dic", testing::DictionaryBytes({{kRenMin, "n", 50, 70}}));
  std::optional<LexDictionary> dictionary;
  dictionary.emplace();
  ASSERT_TRUE(dictionary->Load(drive.DataFolder() + "one.dic"));
  const int32_t entry = EntryOf(*dictionary, kRenMin);
  ASSERT_GT(entry, 0);
  DocFreqMemo memo;
  for (int round = 0; round < 2; ++round) {  // asked, then answered from memory
    EXPECT_EQ(memo.DocFreqAt(*dictionary, kRenMin.c_str(), TagValue("n"), entry), 7);
    EXPECT_EQ(memo.DocFreqAt(*dictionary, kRenMin.c_str(), TagValue("v"), entry), 3);
    EXPECT_EQ(memo.DocFreqAt(*dictionary, kRenMin.c_str(), TagValue("a"), entry), 0);
  }
  ASSERT_EQ(dictionary->Add(kRenMin.c_str(), TagValue("a"), 5, 9), AddResult::kAdded);
  EXPECT_EQ(memo.DocFreqAt(*dictionary, kRenMin.c_str(), TagValue("a"), entry), 9);
  dictionary.emplace();
  ASSERT_TRUE(dictionary->Load(drive.DataFolder() + "two.dic"));
  const int32_t other = EntryOf(*dictionary, kRenMin);
  EXPECT_EQ(memo.DocFreqAt(*dictionary, kRenMin.c_str(), TagValue("n"), other), 70);
  // A word without an entry reference is asked of the dictionary each time.
  EXPECT_EQ(memo.DocFreqAt(*dictionary, kRenMin.c_str(), TagValue("n"), kNoEntry), 70);
}

}  // namespace
}  // namespace quillet
