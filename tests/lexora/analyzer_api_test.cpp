// lexora::Analyzer through liblexora.so against the C exports over the same
// data: the same words, tags and values on the golden cases, on texts at the
// edges and on random texts; offsets that slice the input back to each word.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lexora/analyzer.h"
#include "lexora/lexora.h"
#include "lexora/model.h"
#include "tests/lexora/golden_cases.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using lexora::Analyzer;
using lexora::Model;
using lexora::Token;

// ASCII letters lowered, stepping over double-byte characters.
std::string Lowered(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (static_cast<unsigned char>(out[i]) >= 0x80 && i + 1 < out.size()) {
      ++i;
    } else if (out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
  }
  return out;
}

// The word as GetNextRet's string holds it: cut at a character boundary
// after at most 236 bytes.
std::string_view CutForResultString(std::string_view word) {
  size_t length = 0;
  while (length < word.size()) {
    const size_t next =
        length + (static_cast<unsigned char>(word[length]) >= 0x80 && length + 1 < word.size() ? 2 : 1);
    if (next > 236) break;
    length = next;
  }
  return word.substr(0, length);
}


// The same through the analyzer; checks every token's offset against the
// input on the way.
std::string ApiItems(Analyzer& analyzer, std::string_view text, std::vector<Token>* tokens) {
  EXPECT_TRUE(analyzer.Analyse(text, tokens).ok());
  std::string out;
  size_t end_of_last = 0;
  for (const Token& t : *tokens) {
    if (!out.empty()) out += ' ';
    out += testing::GoldenItem(std::string(CutForResultString(t.word)) + "/" + std::string(t.tag),
                               t.tag_value, t.value);
    // Every word the analysis makes is a span of the input, after the last.
    EXPECT_TRUE(t.has_offset()) << t.word;
    if (!t.has_offset()) continue;
    EXPECT_EQ(t.length, t.word.size());
    EXPECT_GE(t.offset, end_of_last) << t.word;
    EXPECT_LE(t.offset + t.length, text.size());
    if (t.offset + t.length > text.size()) continue;
    const std::string_view span = text.substr(t.offset, t.length);
    EXPECT_EQ(t.tag == "nx" ? Lowered(span) : std::string(span), t.word) << t.offset;
    end_of_last = t.offset + t.length;
  }
  return out;
}

// The golden data in a temporary drive, loaded both ways.
class AnalyzerApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DoZezu.dic", "Modify.txt", "lexical.ctx"}) {
      drive_.CopyData(testing::GoldenDir() + "/data/" + name, name);
    }
    const lexora::Status status = Model::Load(drive_.DataFolder(), &model_);
    ASSERT_TRUE(status.ok()) << status.ToString();
    Init();
  }
  void TearDown() override { UnInit(); }

  testing::TempDrive drive_;
  std::unique_ptr<Model> model_;
};

TEST_F(AnalyzerApiTest, GoldenCasesMatch) {
  Analyzer analyzer(*model_);
  std::vector<Token> tokens;
  const auto cases = testing::ReadGoldenCases();
  ASSERT_EQ(cases.count("full"), 1u);
  for (const testing::GoldenCase& c : cases.at("full")) {
    SCOPED_TRACE(c.note);
    EXPECT_EQ(ApiItems(analyzer, c.input, &tokens), c.expected) << "line " << c.line;
  }
}

TEST_F(AnalyzerApiTest, TextsAtTheEdgesMatchTheExports) {
  std::string pieces;  // 2600 one-atom words: cut into several analysed parts
  for (int i = 0; i < 1300; ++i) pieces += "a1";
  const std::string zhong = "\xD6\xD0";
  const std::string texts[] = {
      "ABC def Windows RUNNING",           // "nx" words lowered
      "x\xD6",                              // a lone lead byte at the end
      "x\xA1",                              // ... that is white space
      zhong + "\xA3\xAC" + zhong,           // a piece opened by a pause mark
      "(\xD6\xD0\xB9\xFA)\xA1\xA3" "a,b'c",  // several pause marks in a row
      "\xA3\xAC",                           // a pause mark alone
      "  \xA1\xA1 \r\n",                    // white space only
      std::string(300, 'q') + " " + std::string(236, 'Q') + " " + std::string(237, 'r'),
      pieces,
      pieces + "\xA3\xAC" + pieces.substr(0, 2100) + zhong + "\xA1\xA3",
      "1998\xC4\xEA" "3.5 20% \xBF\xB4\xBF\xB4\xCA\xE9 1990\xA1\xAA" "2000",
  };
  Analyzer analyzer(*model_);
  std::vector<Token> tokens;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_EQ(ApiItems(analyzer, text, &tokens), testing::ExportedItems(text));
  }
  // A word longer than GetNextRet's string comes out whole.
  ASSERT_TRUE(analyzer.Analyse(std::string(237, 'r'), &tokens).ok());
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].word, std::string(237, 'r'));
  EXPECT_EQ(tokens[0].tag, "nx");
}

TEST_F(AnalyzerApiTest, AZeroByteEndsTheText) {
  Analyzer analyzer(*model_);
  std::vector<Token> tokens;
  ASSERT_TRUE(analyzer.Analyse("abc", &tokens).ok());
  ASSERT_EQ(tokens.size(), 1u);
  for (const std::string_view text : {std::string_view(""), std::string_view("\0abc", 4)}) {
    ASSERT_TRUE(analyzer.Analyse(text, &tokens).ok());
    EXPECT_TRUE(tokens.empty());
  }
  const std::string_view cut("abc def\0ghi", 11);
  EXPECT_EQ(ApiItems(analyzer, cut, &tokens), testing::ExportedItems("abc def"));
  // A lead byte right before the 0 is a character of its own.
  const std::string_view lead("x\xD6\0\x41", 4);
  EXPECT_EQ(ApiItems(analyzer, lead, &tokens), testing::ExportedItems("x\xD6"));
}

// Pieces met again are answered from memory: a long text of recurring
// pieces (white space ends a piece, so each stands alone) gives, piece by
// piece, what a fresh analyzer gives for that piece alone.
TEST_F(AnalyzerApiTest, RecurringPiecesAnswerAsFreshOnes) {
  const std::string parts[] = {"\xD6\xD0\xB9\xFA", "\xC8\xCB\xC3\xF1", "\xBE\xAD\xBC\xC3",
                               "\xB7\xA2\xD5\xB9", "Running", "the", "iPhone", "2024", "3.5",
                               "\xC8\xFD\xCA\xAE", "\xC4\xEA", "\xA3\xAC", "-", "AA"};
  std::mt19937 random(23);
  std::vector<std::string> pieces;
  for (int i = 0; i < 3000; ++i) {
    std::string piece;
    const int n = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < n; ++k) piece += parts[random() % std::size(parts)];
    pieces.push_back(piece);
  }
  std::string text;
  std::vector<size_t> starts;
  for (const std::string& piece : pieces) {
    starts.push_back(text.size());
    text += piece;
    text += random() % 4 == 0 ? "\n" : " ";
  }
  Analyzer whole(*model_);
  std::vector<Token> tokens;
  ASSERT_TRUE(whole.Analyse(text, &tokens).ok());
  size_t t = 0;
  for (size_t p = 0; p < pieces.size(); ++p) {
    Analyzer fresh(*model_);
    std::vector<Token> alone;
    ASSERT_TRUE(fresh.Analyse(pieces[p], &alone).ok());
    for (const Token& want : alone) {
      ASSERT_LT(t, tokens.size()) << "piece " << p;
      const Token& got = tokens[t++];
      ASSERT_EQ(got.word, want.word) << "piece " << p << ": " << pieces[p];
      ASSERT_EQ(got.tag, want.tag) << "piece " << p;
      ASSERT_EQ(got.value, want.value) << "piece " << p;
      ASSERT_EQ(got.offset, want.offset == Token::kNoOffset ? want.offset : starts[p] + want.offset);
      ASSERT_EQ(got.length, want.length);
    }
  }
  EXPECT_EQ(t, tokens.size());
}

// An analyzer that gave back its working state, before its first call or
// after one, answers as a fresh one does.
TEST_F(AnalyzerApiTest, ReleasedMemoryIsMadeAnew) {
  const std::string text = "\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1 Running 2024\xC4\xEA \xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1";
  Analyzer fresh(*model_);
  std::vector<Token> tokens;
  const std::string want = ApiItems(fresh, text, &tokens);
  ASSERT_FALSE(want.empty());
  Analyzer analyzer(*model_);
  analyzer.ReleaseMemory();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ApiItems(analyzer, text, &tokens), want) << "round " << round;
    analyzer.ReleaseMemory();
  }
}

TEST_F(AnalyzerApiTest, OwnedTokensEqualTheViews) {
  Analyzer analyzer(*model_);
  std::vector<Token> views;
  std::vector<lexora::OwnedToken> owned(50);  // more than needed: the rest goes
  const std::string text = "\xCE\xD2\xC3\xC7\xB5\xC4\xC8\xCB\xC3\xF1 Windows 3.5";
  ASSERT_TRUE(analyzer.Analyse(text, &views).ok());
  const std::vector<Token> first(views);
  ASSERT_TRUE(analyzer.Analyse(text, &owned).ok());
  ASSERT_EQ(owned.size(), first.size());
  for (size_t i = 0; i < owned.size(); ++i) {
    EXPECT_EQ(owned[i].word, first[i].word);
    EXPECT_EQ(owned[i].tag, first[i].tag);
    EXPECT_EQ(owned[i].tag_value, first[i].tag_value);
    EXPECT_EQ(owned[i].value, first[i].value);
    EXPECT_EQ(owned[i].offset, first[i].offset);
    EXPECT_EQ(owned[i].length, first[i].length);
  }
  // Owned tokens outlive the analyzer's next call.
  ASSERT_TRUE(analyzer.Analyse("zzz", &views).ok());
  EXPECT_EQ(owned.back().word, "3.5");
}

// Random texts of characters that exercise every rule: delimiters, numbers,
// time words, reduplication, Latin letters, and long pieces without any
// delimiter that the analysis cuts.
TEST_F(AnalyzerApiTest, RandomTextsMatchTheExports) {
  std::mt19937 random(2027);
  Analyzer analyzer(*model_);
  std::vector<Token> tokens;
  for (int round = 0; round < 300; ++round) {
    const std::string text = testing::RandomAnalyzerText(random, round, 80, 2500);
    SCOPED_TRACE(text);
    ASSERT_EQ(ApiItems(analyzer, text, &tokens), testing::ExportedItems(text));
  }
}

}  // namespace
}  // namespace quillet
