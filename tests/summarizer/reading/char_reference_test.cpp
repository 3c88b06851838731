/*
 * Checks how a character reference at the start of a text is decoded into a replacement string and
 * a length. One table holds both the references that decode and those that must be refused, and a
 * single loop runs each row through DecodeReference. A null replacement is the only sign of
 * refusal.
 */
#include "summarizer/reading/char_reference.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(CharReference, DecodesKnownReferences) {
  struct Case {
    const char* text;
    const char* want;  // null: not decoded
    // Counts the "&" and the name or digits but not the ";", so "&amp;" uses 4 of its 5 bytes.
    size_t used;
  };
  // Names match in either case and need no ";" behind them. Numbers are read to three digits at
  // most: "&#1234;" decodes as 123 and uses 5 bytes, leaving "4;" in the text. Letters,
  // hexadecimal numbers and numbers with leading zeros are refused.
  const Case cases[] = {
      {"&amp;", "&", 4},        {"&AMP b", "&", 4},        {"&ampb", "&", 4},
      {"&lt;", "<", 3},         {"&Gt", ">", 3},           {"&quot;", "\"", 5},
      {"&nbsp;", " ", 5},       {"&ensp;", " ", 5},        {"&emsp;", " ", 5},
      {"&copy;", " ", 5},       {"&reg;", " ", 4},         {"&trade;", " ", 6},
      {"&mdash;", nullptr, 0},  {"&", nullptr, 0},         {"&am", nullptr, 0},
      {"&#34;", "\"", 4},       {"&#32;", " ", 4},         {"&#47", "/", 4},
      {"&#58;", ":", 4},        {"&#64;", "@", 4},         {"&#94;", "^", 4},
      {"&#96;", "`", 4},        {"&#123;", "{", 5},        {"&#1234;", "{", 5},
      {"&#127;", " ", 5},       {"&#130;", ",", 5},        {"&#133;", "\xA1\xAD", 5},
      {"&#137;", "\xA1\xEB", 5}, {"&#145;", "\xA1\xAE", 5}, {"&#146;", "\xA1\xAF", 5},
      {"&#147;", "\xA1\xB0", 5}, {"&#148;", "\xA1\xB1", 5}, {"&#149;", ".", 5},
      {"&#150;", "\xA8\x43", 5}, {"&#151;", "\xA1\xAA", 5}, {"&#131;", " ", 5},
      {"&#140;", " ", 5},       {"&#152;", " ", 5},        {"&#156;", " ", 5},
      {"&#159;", " ", 5},       {"&#157;", nullptr, 0},    {"&#141;", nullptr, 0},
      {"&#65;", nullptr, 0},    {"&#30;", nullptr, 0},     {"&#8230;", nullptr, 0},
      {"&#0032;", nullptr, 0},  {"&#13:", nullptr, 0},     {"&#1", nullptr, 0},
      {"&#", nullptr, 0},       {"&#3", nullptr, 0},       {"&#x41;", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CharReference ref = DecodeReference(c.text);
    // The length is not compared for a refused reference, so the 0 in those rows is only a filler.
    if (c.want == nullptr) {
      EXPECT_EQ(ref.replacement, nullptr);
    } else {
      // Stops the test here, because building a std::string from a null pointer is undefined.
      ASSERT_NE(ref.replacement, nullptr);
      EXPECT_EQ(std::string(ref.replacement), c.want);
      EXPECT_EQ(ref.length, c.used);
    }
  }
}

}  // namespace
}  // namespace quillet
