/*
 * Feeds hand-made candidates to BuildResults and compares the records it writes, printed as text.
 * The fixture loads a small dictionary; Build frames the given words as a candidate, with an
 * opener before and an end mark after, runs BuildResults and joins the records into one string.
 * The cases cover joined repeats, tags rewritten before the look-up, and stems.
 */
#include "lexora/result_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using testing::TagValue;

const std::string kKan = "\xBF\xB4";       // 看
const std::string kZou = "\xD7\xDF";       // 走
const std::string kRen = "\xC8\xCB";       // 人
const std::string kShu = "\xCA\xE9";       // 书
const std::string kGao = "\xB8\xDF";       // 高
const std::string kXing = "\xD0\xCB";      // 兴
const std::string kHao = "\xBA\xC3";       // 好
const std::string kDe = "\xB5\xC4";        // 的
const std::string kZhongGuo = "\xD6\xD0\xB9\xFA";  // 中国

struct Word {
  std::string text;
  std::string tag;  // letters; "" for 0x0075
};

class ResultBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last number of each entry is what comes back as doc_freq. 的 has 13 under u but 99 under
    // ud, and windows 77 where window has 42, so a record's value shows which entry was read.
    drive_.WriteData("DoZezu.dic",
                     testing::DictionaryBytes({{kKan, "v", 1, 10}, {kKan, "n", 1, 3},
                                               {kZou, "v", 1, -3}, {kZou, "n", 1, 0},
                                               {kRen, "n", 1, 7}, {kShu, "n", 1, 5},
                                               {kGao, "a", 1, 4}, {kGao, "v", 1, 4},
                                               {kGao + kXing, "a", 1, 9}, {kHao, "d", 1, 11},
                                               {kDe, "u", 1, 13}, {kDe, "ud", 1, 99},
                                               {kZhongGuo, "ns", 1, 21}, {"window", "nx", 1, 42},
                                               {"windows", "ss", 1, 77}}));
    ASSERT_TRUE(dict_.Load(drive_.DataFolder() + "DoZezu.dic"));
  }

  // Records as "text/tag=value" joined by " ".
  std::string Build(const std::vector<Word>& words) {
    auto candidate = std::make_unique<CandidateResult>();
    std::strcpy(candidate->words[0].text, "\xCA\xBC##\xCA\xBC");
    candidate->words[0].length = 6;
    candidate->words[0].tag = TagValue("w");
    int i = 1;
    for (const Word& w : words) {
      std::strcpy(candidate->words[i].text, w.text.c_str());
      candidate->words[i].length = static_cast<uint16_t>(w.text.size());
      candidate->words[i].tag = w.tag.empty() ? kTagNone : TagValue(w.tag);
      // The index moves on only in this last assignment, so all four fields go to one slot.
      candidate->words[i++].cost = 0;
    }
    // The slot after the last word closes the list. The count takes in the opener: two words fill
    // slots 1 and 2, the end mark goes to slot 3 and count is 3.
    candidate->words[i].text[0] = '\0';
    candidate->words[i].tag = kEndTag;
    candidate->count = i;
    // New memos for each call keep one case from answering for another.
    ResultList results;
    StemMemo stems;
    DocFreqMemo doc_freqs;
    BuildResults(*candidate, dict_, results, stems, doc_freqs);
    std::string out;
    for (size_t r = 0; r < results.size(); ++r) {
      char tag[3];
      TagText(results.at(r).tag, tag);
      if (!out.empty()) out += ' ';
      out += std::string(results.text(r)) + "/" + tag + "=" + std::to_string(results.at(r).doc_freq);
    }
    return out;
  }

  testing::TempDrive drive_;
  LexDictionary dict_;
};

TEST_F(ResultBuilderTest, JoinsReduplicationsAndNormalisesTags) {
  struct Case {
    std::vector<Word> words;
    std::string want;
  };
  // Joined words keep the first one's tag, normalised, and get the mean of their values, cut to an
  // integer: 高/a and 高兴/a give (4 + 9) / 2 = 6. A word without a tag counts as 0, so 看/v with an
  // untagged 看 gives (10 + 0) / 2 = 5, and the third 看 stays apart.
  const Case cases[] = {
      {{{kKan, "v"}, {kKan, "n"}}, kKan + kKan + "/v=6"},  // (10 + 3) / 2
      {{{kZou, "v"}, {kZou, "n"}}, kZou + kZou + "/v=-1"},  // -3 / 2 rounds toward zero
      {{{kRen, "n"}, {kRen, "n"}}, kRen + kRen + "/n=7"},
      {{{kHao, "d"}, {kHao, "d"}}, kHao + kHao + "/u=11"},
      {{{kKan, "v"}, {kKan, "v"}, {kShu, "n"}}, kKan + kKan + kShu + "/v=8"},  // (5 + 2*10) / 3
      {{{kRen, "n"}, {kRen, "n"}, {kShu, "n"}}, kRen + kRen + "/n=7 " + kShu + "/n=5"},
      {{{kGao, "a"}, {kGao + kXing, "a"}}, kGao + kGao + kXing + "/a=6"},
      {{{kGao, "v"}, {kGao + kXing, "a"}}, kGao + kGao + kXing + "/v=6"},
      {{{kGao, "n"}, {kGao + kXing, "a"}}, kGao + "/n=0 " + kGao + kXing + "/a=9"},
      {{{kZhongGuo, "ns"}, {kZhongGuo, "ns"}}, kZhongGuo + "/ns=21 " + kZhongGuo + "/ns=21"},
      {{{kDe, "ud"}}, kDe + "/u=13"},  // normalised first, then looked up
      {{{kDe, "u"}}, kDe + "/u=13"},
      {{{"Windows", "ss"}}, "Windows/nx=42"},  // the stem under "nx"
      {{{kShu, ""}}, kShu + "/=0"},
      {{{kKan, "v"}, {kKan, ""}, {kKan, "v"}}, kKan + kKan + "/v=5 " + kKan + "/v=10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Build(c.words), c.want);
  }
}

}  // namespace
}  // namespace quillet
