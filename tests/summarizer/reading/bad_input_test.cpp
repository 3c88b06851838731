// Damaged and hostile documents: every reader ends normally, never reads out
// of bounds (the sanitizer build checks that) and keeps what it could read.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/summarizer/pipeline/pipeline_fixture.h"

namespace quillet {
namespace {

TEST(BadInput, TruncatedEndings) {
  struct Case {
    std::string html;
    std::vector<std::string> units;
  };
  // These documents break off inside a reference, tag, comment or skipped element, or hold half of
  // a two-byte character. An unfinished reference stays as literal text. An unfinished tag,
  // comment or skipped element is lost with everything behind it, so the y after the unclosed
  // comment does not appear.
  const Case cases[] = {
      {"<body><p>x&#1", {"x&#1"}},
      {"<body><p>x&", {"x&"}},
      {"<body><p>x&#", {"x&#"}},
      {"<body><p>x<", {"x"}},
      {"<body><p>x< ", {"x"}},
      {"<body><p>x</", {"x"}},
      {"<body><p>x<a", {"x"}},
      {"<body><p>x<a href", {"x"}},
      {"<body><p>x<!--", {"x"}},
      {"<body><p>x<!-- never closed <p>y", {"x"}},
      {"<body><p>x<script>y", {"x"}},
      {"<body><p>x<style>y", {"x"}},
      {"<body><p>x<form>y", {"x"}},
      {"<body><p>x<img onclick=f(a>b", {"x"}},
      {"<body><p>x\xD6", {"x\xD6"}},                   // a lead byte before the end
      {"<body><p>\xD6<b>x", {"\xD6<b>x"}},            // a lead byte takes the "<" along
      {"<title>\xD6</title><body><p>y", {"\xD6", "y"}},  // ... but not the title's end
      {"<body", {}},
      {"<title>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    fixture::PipelineDoc doc;
    doc.ReadHtml(c.html);
    EXPECT_EQ(doc.Sentences(), c.units);
  }
}

TEST(BadInput, TextEndingsAndLeadBytes) {
  for (const std::string text : {"x\xD6", "\xD6", "\xAA", "&#1", "<", "\xA1\xA1", "a.\n"}) {
    SCOPED_TRACE(text);
    fixture::PipelineDoc doc;
    doc.ReadText(text);
    // The exact units are left open here. The bound catches bytes taken from beyond the end of the
    // input, and an empty result passes too.
    for (const std::string& unit : doc.Sentences()) EXPECT_LE(unit.size(), text.size());
  }
}

TEST(BadInput, ManyNestedAndUnclosedTags) {
  std::string nested = "<body><p>";
  for (int i = 0; i < 100000; ++i) nested += "<b><i><h1><li>";
  nested += "deep text";
  std::string unclosed = "<body><p>start";
  for (int i = 0; i < 100000; ++i) unclosed += "<div <a <form ";
  std::string forms = "<body><p>start";
  for (int i = 0; i < 100000; ++i) forms += "<form>x";
  // The 1000 y keep even the last FORM over the limit: 1001 bytes stand between it and the closing
  // tag, and ClassifyTag skips at most 994.
  forms += std::string(1000, 'y') + "</form>";
  struct Case {
    // Pointers, because strings held by value would be copied into the table, and each is about
    // 1.4 MB (100000 times 14 bytes).
    const std::string* html;
    std::vector<std::string> units;
  };
  const Case cases[] = {
      {&nested, {"deep text"}},
      {&unclosed, {"start"}},
  };
  for (const Case& c : cases) {
    fixture::PipelineDoc doc;
    doc.ReadHtml(*c.html);
    EXPECT_EQ(doc.Sentences(), c.units);
    // A full CFormatStack ignores further pushes, so the count must stay within the capacity
    // however many tags are left open.
    EXPECT_LE(doc.doc().FormatStack().Count(), CReadFile::kFormatStackCapacity);
  }
  fixture::PipelineDoc doc;
  doc.ReadHtml(forms);  // every FORM is too long to skip: all of it is text
  ASSERT_FALSE(doc.Sentences().empty());
  // Seven bytes cover "start" and the x of the first two FORMs, which join because the tags
  // themselves leave nothing in the text.
  EXPECT_EQ(doc.Sentences().front().substr(0, 7), "startxx");
}

TEST(BadInput, BinaryBytes) {
  std::mt19937 random(20041215);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(64 * 1024, '\0');
    // The remainder lies in 0 to 254, so adding 1 gives every byte value except the terminator,
    // which would end the text early.
    for (char& b : bytes) b = static_cast<char>(random() % 255 + 1);  // no 0 inside
    for (bool html : {true, false}) {
      fixture::PipelineDoc doc;
      if (html) {
        // The prefix opens the body, so that the random bytes are read as body content.
        doc.ReadHtml("<body><p>" + bytes);
      } else {
        doc.ReadText(bytes);
      }
      for (const std::string& unit : doc.Sentences()) {
        // One byte over is allowed: a two-byte character stored at length 4095 brings a unit to
        // 4097.
        EXPECT_LE(unit.size(), static_cast<size_t>(CReadFile::kTextUnitCapacity) + 1);
      }
    }
  }
}

TEST(BadInput, LongUnitIsCutAtTheCapacity) {
  fixture::PipelineDoc doc;
  doc.ReadText(std::string(10000, 'a') + " end");
  // What passes the capacity is dropped and starts no second unit, so " end" is lost as well.
  ASSERT_EQ(doc.Sentences().size(), 1u);
  EXPECT_EQ(doc.Sentences()[0], std::string(4096, 'a'));
}

}  // namespace
}  // namespace quillet
