/*
 * Checks the exact bytes WriteAbstract puts into a stream for hand-built sentences. Each table row
 * fills a new SentenceDoc with texts and weights, Written runs the call on a temporary file and
 * reads it back, and the result is compared whole, so a missing heading or a changed order fails
 * the row. The second test passes a null stream and looks at the sentence list instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "summarizer/sentences/all_sentences.h"
#include "tests/summarizer/sentences/sentence_fixture.h"

namespace quillet {
namespace {

const std::string kTitleHeading = "\r\n\r\n\xB1\xEA\xCC\xE2\xA3\xBA\r\n";
const std::string kAbstractHeading = "\r\n\r\n\xD5\xAA\xD2\xAA\xA3\xBA\r\n";

// Runs WriteAbstract behind `before` into a temporary file; returns its bytes.
std::string Written(CAllSentences& sentences, const char* title, double ratio = 0.15) {
  std::FILE* out = std::tmpfile();
  EXPECT_NE(out, nullptr);
  // Puts output in the file ahead of the call: every expected string starts with KEYS, so a write
  // that rewound the stream first would show.
  std::fputs("KEYS", out);
  sentences.WriteAbstract(out, ratio, 400, 300, title);
  std::rewind(out);
  std::string bytes;
  // The int keeps EOF apart from a 0xFF byte, which a signed char would turn into -1, ending the
  // read early.
  for (int c; (c = std::fgetc(out)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(out);
  return bytes;
}

TEST(WriteAbstractTest, BlocksByCase) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, double>> sentences;
    const char* title;
    double ratio;
    std::string bytes;
  };
  const Case cases[] = {
      {"no sentences", {}, "T\xD6\xD0", 0.15, "KEYS" + kTitleHeading + "T\xD6\xD0"},
      {"skipped by the ratio", {{"One.", 1}}, "T", 0.0, "KEYS" + kTitleHeading + "T"},
      {"nothing chosen", {{"One.", 0}, {"Two.", 0}}, "T", 0.15, "KEYS" + kTitleHeading + "T" + kAbstractHeading},
      {"no title", {{"One.", 1}}, nullptr, 0.15, "KEYS" + kTitleHeading + kAbstractHeading + "One."},
      {"empty title", {{"One.", 1}}, "", 0.15, "KEYS" + kTitleHeading + kAbstractHeading + "One."},
      // The lead (2 x 1.5), "Two" (4) and "Four" (3) are above A = 9 / 4,
      // and are written in document order, back to back.
      {"three chosen",
       {{"One.", 1.5}, {"Two\xA1\xA3", 4}, {"Three.", 1}, {"Four!", 3}, {"Five?", 1}},
       "Title",
       1.0,
       "KEYS" + kTitleHeading + "Title" + kAbstractHeading + "One.Two\xA1\xA3" "Four!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::SentenceDoc doc;
    for (const auto& [text, weight] : c.sentences) doc.Add(text, weight);
    EXPECT_EQ(Written(doc.sentences, c.title, c.ratio), c.bytes);
  }
}

TEST(WriteAbstractTest, NullStreamWritesNothingAndKeepsTheList) {
  fixture::SentenceDoc doc;
  // Two nouns and no closing punctuation entry, unlike the sentences of the table, which Add(text,
  // weight) ends with a /w word.
  doc.Add("Lead", {doc.Word("/n", 1.0), doc.Word("/n", 1.0)});
  doc.sentences.WriteAbstract(nullptr, 0.15, 400, 300, "T");
  EXPECT_EQ(doc.Texts(), (std::vector<std::string>{"Lead"}));  // no mark appended
}

}  // namespace
}  // namespace quillet
