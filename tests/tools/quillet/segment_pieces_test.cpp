// Long lines are analysed in pieces cut where the analyzer cuts anyway: the
// words are those of the whole line, spelled as it writes them, whatever the
// piece size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quillet/summarizer.h"
#include "tests/support/temp_drive.h"
#include "tools/quillet/segment_command.h"

namespace quillet::cli {
namespace {

std::string Words(LineSegmenter& segmenter, std::string_view line, size_t piece_bytes) {
  std::string out;
  std::vector<lexora::Token> words;
  for (size_t from = 0; from < line.size();) {
    const size_t to = NextPieceEnd(line, from, piece_bytes);
    EXPECT_GT(to, from);
    EXPECT_TRUE(segmenter.Segment(line.substr(from, to - from), &words));
    for (const lexora::Token& t : words) out += std::string(t.word) + "/" + std::string(t.tag) + " ";
    from = to;
  }
  return out;
}

TEST(SegmentPieces, PiecesGiveTheWordsOfTheWholeLine) {
  std::shared_ptr<const api::Model> model;
  ASSERT_TRUE(api::Model::Load(testing::GoldenDir() + "/data/", &model).ok());
  LineSegmenter segmenter(model->analyzer_model());
  // 我们的人民。 Line one! 3:45 我们\xA1\xA1人民；a,b(c) 十二点 ... repeated, with
  // marks of every kind the analyzer cuts or pauses at.
  std::string line;
  for (int i = 0; i < 40; ++i) {
    line += "\xCE\xD2\xC3\xC7\xB5\xC4\xC8\xCB\xC3\xF1\xA1\xA3 Line one! 3:45 \xCE\xD2\xC3\xC7\xA1\xA1\xC8\xCB\xC3\xF1\xA3\xBB";
    line += "a,b(c) \xCA\xAE\xB6\xFE\xB5\xE3\xA1\xAD\xA3\xBF?" + std::to_string(i * 7919) + "\xA3\xA1";
    line += "iPhone\xBA\xCDGoogle New York. ";  // 和
  }
  const std::string whole = Words(segmenter, line, line.size());
  ASSERT_FALSE(whole.empty());
  // Words keep the line's spelling, in every piece.
  for (const char* word : {"Line/", "iPhone/", "Google/", "New/", "York/"}) {
    EXPECT_NE(whole.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(whole.find("iphone"), std::string::npos);
  for (size_t piece : {1, 2, 5, 13, 64, 300}) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(Words(segmenter, line, piece), whole);
  }
}

TEST(SegmentPieces, CutsOnlyAfterSentenceEndsAndWhiteSpace) {
  struct Case {
    std::string line;
    size_t start, max_bytes, want;
  };
  const Case cases[] = {
      {"ab cd ef", 0, 4, 3},               // the last cut within reach
      {"ab cd ef", 3, 2, 6},
      {"abcdef gh", 0, 3, 7},              // none within: the first one past
      {"abcdefgh", 0, 3, 8},               // none at all: the line's end
      {"a,b(c)\"d'e", 0, 2, 10},           // pause marks do not cut
      {"a;b:c?d!e", 0, 1, 2},
      {"\xB0\xA1\xA1\xA3x", 0, 1, 4},      // 。 after a two-byte character
      {"\xA1\xA1\xA1\xA1", 0, 1, 2},       // ideographic spaces
      {"\xB0\x21\xB0\x3Bx", 0, 1, 5},      // "!" and ";" as second bytes are no marks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(NextPieceEnd(c.line, c.start, c.max_bytes), c.want);
  }
}

}  // namespace
}  // namespace quillet::cli
