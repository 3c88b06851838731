/*
 * Checks the keyword block that WriteKeywords puts into a stream. The call ranks the list, writes
 * a header and then walks the entries, printing each one until it has printed one whose weight is
 * not above zero or has reached thirty. The fixture supplies a readable, non-empty document,
 * without which nothing is written, and reads the output back through a temporary file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "summarizer/words/mut_word_list.h"
#include "summarizer/words/word.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

const std::string kHeader = "\xB9\xD8\xBC\xFC\xB4\xCA\xA3\xBA\r\n";

class KeywordWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = quillet::testing::TempPath("document.htm");
    std::FILE* file = std::fopen(document_.c_str(), "wb");
    std::fputs("<html>x</html>", file);
    std::fclose(file);
  }

  // Text and surface get the same string, so the expected entry holds whichever of them the writer
  // prints. The word is owned by words_, while list_ keeps only its address.
  void Add(const char* surface, double weight) {
    words_.push_back(std::make_unique<CWord>());
    words_.back()->Set(surface, 0);
    words_.back()->surface.Set(surface, 0);
    words_.back()->weight = weight;
    list_.Append(words_.back().get(), 0);
  }

  // The keyword block written for the list and the given document path.
  std::string Block(const std::string& document) {
    // The position after writing is the size of the block, and 0 if nothing was written. The
    // rewind is also needed because a stream may not switch from writing to reading without
    // repositioning.
    std::FILE* out = std::tmpfile();
    list_.WriteKeywords(out, document.c_str());
    std::string bytes(static_cast<size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), out));
    std::fclose(out);
    return bytes;
  }
  std::string Block() { return Block(document_); }

  // The weight is passed as text so that a test fixes its exact digits.
  static std::string Entry(const std::string& text, const char* weight) {
    return "<keywords>" + text + "</keywords><weight>" + weight + "</weight>";
  }

  std::string document_;
  std::vector<std::unique_ptr<CWord>> words_;
  CMutWordList list_;
};

TEST_F(KeywordWriterTest, EmptyListWritesTheHeaderAlone) { EXPECT_EQ(Block(), kHeader); }

TEST_F(KeywordWriterTest, WeightIsPrintedWithSixDecimals) {
  Add("\xD6\xD0\xB9\xFA", 0.57262054);
  EXPECT_EQ(Block(), kHeader + Entry("\xD6\xD0\xB9\xFA", "0.572621"));
}

// The two "b" weights merge to 0.25 + 0.5 = 0.75 and the second entry drops to 0. The weight of
// "c" prints as zeros but is still above zero, so the walk goes on to the emptied "b", prints it
// and stops.
TEST_F(KeywordWriterTest, ListIsRankedThenWalkedToTheFirstWeightNotAboveZero) {
  Add("b", 0.25);
  Add("a", 1.5);
  Add("c", 0.0000004);
  Add("b", 0.5);   // merged into the first b
  Add("d", -2.0);  // never reached
  EXPECT_EQ(Block(), kHeader + Entry("a", "1.500000") + Entry("b", "0.750000") + Entry("c", "0.000000") +
                         Entry("b", "0.000000"));
}

TEST_F(KeywordWriterTest, NegativeWeightEndsTheWalkAndIsPrinted) {
  Add("a", 1.0);
  Add("d", -0.0000006);
  EXPECT_EQ(Block(), kHeader + Entry("a", "1.000000") + Entry("d", "-0.000001"));
}

// The weight reads as the C library's "%f" prints it in the C locale.
TEST_F(KeywordWriterTest, WeightTextMatchesPrintf) {
  const double weights[] = {0.0000005, 0.0000015, 2.5e-7, 0.1234565, 1.0 / 3, 123456789.1234565,
                            1e300, 5e-324, -0.0000004, 0.572620545};
  for (double weight : weights) {
    SCOPED_TRACE(weight);
    // Words and list must be emptied together, because the list's entries point into words_.
    words_.clear();
    list_.ResetList();
    Add("a", weight > 0 ? weight : 1.0);
    // A weight of zero or less goes second, behind a positive entry, and is printed as the entry
    // that ends the walk.
    if (weight <= 0) Add("b", weight);
    // 1e300 prints as 301 digits, a point and six decimals, 308 characters in all, so the buffer
    // has room to spare.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%f", weight);
    const std::string block = Block();
    EXPECT_NE(block.find(std::string("<weight>") + expected + "</weight>"), std::string::npos);
  }
}

// With 40 positive words the thirtieth entry is the last, though its weight is still positive.
// With 28 positive and 5 zero words the first zero ends the walk, which gives 29 entries.
TEST_F(KeywordWriterTest, AtMostTwentyNinePositiveEntriesAndOneMore) {
  struct Case {
    int positive;
    int zero;
    size_t entries;
  };
  for (const Case c : {Case{40, 0, 30}, Case{29, 1, 30}, Case{29, 0, 29}, Case{28, 5, 29}, Case{30, 0, 30}}) {
    SCOPED_TRACE(std::to_string(c.positive) + "+" + std::to_string(c.zero));
    words_.clear();
    list_.ResetList();
    for (int i = 0; i < c.positive; ++i) Add(("w" + std::to_string(i)).c_str(), 100.0 - i);
    for (int i = 0; i < c.zero; ++i) Add(("z" + std::to_string(i)).c_str(), 0.0);
    const std::string block = Block();
    size_t entries = 0;
    for (size_t at = block.find("<keywords>"); at != std::string::npos; at = block.find("<keywords>", at + 1)) ++entries;
    EXPECT_EQ(entries, c.entries);
    // Weights fall by one from 100, so the thirtieth word, w29, weighs 71 and w28 weighs 72. Among
    // the zeros z0 comes first because ranking keeps ties in order.
    const std::string last = c.positive >= 30 ? Entry("w29", "71.000000")
                             : c.zero > 0     ? Entry("z0", "0.000000")
                                              : Entry("w28", "72.000000");
    EXPECT_EQ(block.substr(block.size() - last.size()), last);
  }
}

// Not even the header may appear when the document is missing, empty or a folder.
TEST_F(KeywordWriterTest, NoBlockWithoutAReadableDocumentOrStream) {
  Add("a", 1.0);
  EXPECT_EQ(Block(quillet::testing::TempPath("missing.htm")), "");
  const std::string empty = quillet::testing::TempPath("empty.htm");
  std::fclose(std::fopen(empty.c_str(), "wb"));
  EXPECT_EQ(Block(empty), "");
  EXPECT_EQ(Block(::testing::TempDir()), "");  // a folder
  list_.WriteKeywords(nullptr, document_.c_str());  // nothing happens
  EXPECT_EQ(words_[0]->weight, 1.0);
}

}  // namespace
}  // namespace quillet
