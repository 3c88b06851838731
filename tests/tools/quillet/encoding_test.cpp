/*
 * Checks the conversion between the text a user supplies and the GBK bytes handed to the engine,
 * in both directions. ToEngineText is run over tables of inputs that vary the forced encoding, the
 * HTML flag and the decoding of numeric references, and its bytes and from_utf8 flag are compared
 * with the expected ones. DeclaredCharset and GbkToUtf8 are then tested on their own. The last
 * tests feed long inputs through the same calls, with plain iconv serving as the reference for the
 * converted characters.
 */
#include "tools/quillet/encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace quillet::cli {
namespace {

// GBK bytes of 人民 (C8 CB C3 F1) and 学院 (D1 A7 D4 BA); the latter pair is
// also valid UTF-8, which only a declaration can settle.
constexpr char kRenminGbk[] = "\xC8\xCB\xC3\xF1";
// Read as UTF-8 these are two complete two-byte sequences, D1 A7 (U+0467) and D4 BA (U+053A). The
// bytes of 人民 cannot be read that way, because CB after C8 is not a continuation byte.
constexpr char kXueyuanGbk[] = "\xD1\xA7\xD4\xBA";

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(EncodingTest, InputIsTurnedIntoGbk) {
  struct Case {
    const char* name;
    std::string input;
    EncodingChoice choice;
    bool html;
    std::string want;
    // Reports the source encoding, not whether bytes changed: the latin-1 case is converted (E9
    // becomes A8 A6) yet expects false, and so does pure ASCII.
    bool want_utf8;
  };
  // Detection has to tolerate a little damage: 60 copies of 人民 are 360 valid bytes, so one
  // trailing FF still leaves the text UTF-8 and becomes a space. The two bytes of a cut-off
  // character become one space, not two. Literals such as "\xAC" "a" are split because a hex
  // escape would otherwise swallow the following hex digit.
  const Case cases[] = {
      {"utf-8 detected", "人民 ok", EncodingChoice::kAuto, false, std::string(kRenminGbk) + " ok", true},
      {"byte-order mark dropped", "\xEF\xBB\xBF人民", EncodingChoice::kAuto, false, kRenminGbk, true},
      {"gbk passes unchanged", kRenminGbk, EncodingChoice::kAuto, false, kRenminGbk, false},
      {"ascii stays ascii", "plain text.", EncodingChoice::kAuto, false, "plain text.", false},
      {"character gbk lacks becomes a space", "人\xF0\x9F\x98\x80民", EncodingChoice::kAuto, false,
       "\xC8\xCB \xC3\xF1", true},
      {"the euro sign (one byte 0x80 in glibc's GBK) becomes a space", "x\xE2\x82\xAC" "a人", EncodingChoice::kAuto,
       false, "x a\xC8\xCB", true},
      {"utf-8 cut off inside its last character", "人民\xE4\xBA", EncodingChoice::kAuto, false,
       std::string(kRenminGbk) + " ", true},
      {"one stray byte in long utf-8", Repeat("人民", 60) + "\xFF", EncodingChoice::kAuto, false,
       Repeat(kRenminGbk, 60) + " ", true},
      {"forced utf-8: a bad byte becomes a space", "a\xFF" "b", EncodingChoice::kUtf8, false, "a b", true},
      {"forced gbk keeps utf-8-looking bytes", kXueyuanGbk, EncodingChoice::kGbk, false, kXueyuanGbk, false},
      {"gbk bytes that are valid utf-8 are read as utf-8 without a hint", kXueyuanGbk, EncodingChoice::kAuto,
       false, "", true},
      {"declared gbk wins over utf-8 detection",
       std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">") + kXueyuanGbk,
       EncodingChoice::kAuto, true,
       std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">") + kXueyuanGbk, false},
      {"declared latin-1 is converted", "<meta charset='iso-8859-1'>caf\xE9", EncodingChoice::kAuto, true,
       "<meta charset='iso-8859-1'>caf\xA8\xA6", false},
      {"declaration ignored in plain text", std::string("<meta charset=gbk>") + kXueyuanGbk,
       EncodingChoice::kAuto, false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GbkText got = ToEngineText(c.input, c.choice, c.html);
    EXPECT_EQ(got.from_utf8, c.want_utf8);
    // An empty want marks the cases where GBK bytes are taken for UTF-8; the exact result is not
    // pinned there.
    if (!c.want.empty()) {
      EXPECT_EQ(got.bytes, c.want);
    } else {
      EXPECT_NE(got.bytes, c.input);  // re-encoded, not passed through
    }
  }
}

// Numeric references above 255 in a page the program converts (or reads by
// its declared charset) become the character when GBK holds it; the rest is
// left for the engine. 中 is D6 D0 in GBK, 文 CE C4.
TEST(EncodingTest, CharacterReferencesInConvertedPages) {
  // The declaration is plain ASCII and is not rewritten, so the same prefix serves in both input
  // and want, even once the page's bytes are GBK.
  const std::string utf8_page = "<meta charset=utf-8><p>";
  const std::string gbk_page = "<meta charset=gbk><p>";
  struct Case {
    const char* name;
    std::string input;
    EncodingChoice choice;
    bool html;
    bool decode;
    std::string want;
  };
  // 20013 is 0x4E2D, so the decimal and hex spellings must give the same D6 D0. References that
  // stay untouched include surrogates (D800), values past 10FFFF and a number too large for 32
  // bits. In "&&#20013;;" the first ampersand and the last semicolon survive, since only the part
  // between them is a reference.
  const Case cases[] = {
      {"decimal in a utf-8 page", utf8_page + "&#20013;&#25991;", EncodingChoice::kAuto, true, true,
       utf8_page + "\xD6\xD0\xCE\xC4"},
      {"hex either case", utf8_page + "&#x4E2D;&#X4e2d;", EncodingChoice::kAuto, true, true,
       utf8_page + "\xD6\xD0\xD6\xD0"},
      {"leading zeros", utf8_page + "&#0020013;", EncodingChoice::kAuto, true, true, utf8_page + "\xD6\xD0"},
      {"declared gbk page", gbk_page + "&#20013;", EncodingChoice::kAuto, true, true, gbk_page + "\xD6\xD0"},
      {"undeclared utf-8 page", "<p>人&#20013;", EncodingChoice::kAuto, true, true,
       std::string("<p>") + "\xC8\xCB" + "\xD6\xD0"},
      {"forced utf-8", "<p>&#20013;", EncodingChoice::kUtf8, true, true, "<p>\xD6\xD0"},
      {"without the semicolon", utf8_page + "&#20013 &#x4E2D", EncodingChoice::kAuto, true, true,
       utf8_page + "&#20013 &#x4E2D"},
      {"255 and below are the engine's", utf8_page + "&#169;&#xFF;&#65;", EncodingChoice::kAuto, true, true,
       utf8_page + "&#169;&#xFF;&#65;"},
      {"a character gbk lacks", utf8_page + "&#x1F600;&#128512;", EncodingChoice::kAuto, true, true,
       utf8_page + "&#x1F600;&#128512;"},
      {"not a character", utf8_page + "&#xD800;&#x110000;&#99999999999;&#x;&#;", EncodingChoice::kAuto, true,
       true, utf8_page + "&#xD800;&#x110000;&#99999999999;&#x;&#;"},
      {"escaped ampersand and a run", utf8_page + "&amp;#20013; &&#20013;;", EncodingChoice::kAuto, true, true,
       utf8_page + "&amp;#20013; &\xD6\xD0;"},
      {"undeclared gbk page stays as it is", std::string("<p>") + kRenminGbk + "&#20013;", EncodingChoice::kAuto,
       true, true, std::string("<p>") + kRenminGbk + "&#20013;"},
      {"forced gbk stays as it is", "<p>&#20013;", EncodingChoice::kGbk, true, true, "<p>&#20013;"},
      {"plain text is not html", "人&#20013;", EncodingChoice::kAuto, false, true,
       std::string(kRenminGbk, 2) + "&#20013;"},
      {"not asked for (--no-terms)", utf8_page + "&#20013;", EncodingChoice::kAuto, true, false,
       utf8_page + "&#20013;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToEngineText(c.input, c.choice, c.html, c.decode).bytes, c.want);
  }
}

TEST(EncodingTest, DeclaredCharsetForms) {
  struct Case {
    const char* html;
    const char* want;  // nullptr: none
  };
  const Case cases[] = {
      {"<html><head><meta charset=\"utf-8\"></head>", "utf-8"},
      {"<META HTTP-EQUIV=Content-Type CONTENT='text/html; charset=gb2312'>", "gb2312"},
      {"<meta name=description content=x><meta charset = big5 >", "big5"},
      {"<p>charset=gbk is just text</p>", nullptr},
      {"<meta charset=>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    const std::optional<std::string> got = DeclaredCharset(c.html);
    if (c.want == nullptr) {
      EXPECT_FALSE(got.has_value());
    } else {
      // ASSERT leaves the test here, so an empty optional is never dereferenced below; the
      // remaining cases are then skipped.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.want);
    }
  }
}

TEST(EncodingTest, GbkToUtf8AlwaysGivesValidUtf8) {
  EXPECT_EQ(GbkToUtf8(kRenminGbk), "人民");
  // A lead byte at the end, and a lead byte before an invalid trail byte.
  const std::string broken = std::string(kRenminGbk) + "\x81" + "0" + "\xC8";
  const std::string got = GbkToUtf8(broken);
  EXPECT_TRUE(IsValidUtf8(got));
  // Six bytes are two characters of three bytes each: the damage after them must not disturb what
  // came before.
  EXPECT_EQ(got.substr(0, 6), "人民");
  // EF BF BD is U+FFFD, the replacement character. At least one must appear; how many is left
  // open.
  EXPECT_NE(got.find("\xEF\xBF\xBD"), std::string::npos);
}

// Texts long enough for the conversion tables are told apart and converted
// as short ones are.
TEST(EncodingTest, LongTextsAreReadAsShortOnesAre) {
  struct Case {
    const char* name;
    std::string input;
    std::string want;
    bool want_utf8;
  };
  // Each input exceeds 200,000 bytes; shrinking them could drop the texts below the length at
  // which the tables are used, and the test would still pass.
  const Case cases[] = {
      {"utf-8", Repeat("人民 ok\n", 30000), Repeat(std::string(kRenminGbk) + " ok\n", 30000), true},
      {"ascii stays as it came", Repeat("plain text.\n", 30000), Repeat("plain text.\n", 30000), false},
      {"utf-8 with one stray byte at the end", Repeat("人民\n", 30000) + "\xFF",
       Repeat(std::string(kRenminGbk) + "\n", 30000) + " ", true},
      {"gbk stays as it came", Repeat(kRenminGbk, 70000), Repeat(kRenminGbk, 70000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GbkText got = ToEngineText(c.input, EncodingChoice::kAuto, false);
    EXPECT_EQ(got.from_utf8, c.want_utf8);
    // A plain comparison keeps a failure from printing both strings in full.
    EXPECT_TRUE(got.bytes == c.want);
  }
}

// What iconv alone makes of a text, or nullopt when it fails on any of it.
std::optional<std::string> IconvAlone(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four output bytes per input byte is ample, as a two-byte GBK character takes three in UTF-8,
  // so a failure means bad input and not a full buffer.
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* o = out.data();
  size_t o_left = out.size();
  // Returns a count of irreversible conversions, or -1 on error; it also moves the pointers and
  // lowers both remaining counts, which gives the output length below.
  const size_t r = iconv(cd, &in, &in_left, &o, &o_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - o_left);
  return out;
}

// Long texts take their characters from tables read off iconv: every
// two-byte GBK character comes out as iconv alone writes it, both ways, among
// runs of ASCII of every length up to and past the eight copied at once.
TEST(EncodingTest, LongTextsConvertEveryCharacterAsIconvDoes) {
  std::string gbk, utf8, gbk_again;
  int line = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string c{static_cast<char>(lead), static_cast<char>(trail)};
      const std::optional<std::string> u = IconvAlone("UTF-8", "GBK", c);
      // Pairs iconv rejects, such as those with trail byte 7F, are left out.
      if (!u) continue;
      const std::optional<std::string> back = IconvAlone("GBK", "UTF-8", *u);
      if (!back) continue;
      // Kept characters get 0 to 18 letters before them in turn, so the runs fall short of, meet
      // and pass one and two blocks of eight.
      const std::string ascii(static_cast<size_t>(line++ % 19), 'a');
      gbk += ascii + c + "\n";
      utf8 += ascii + *u + "\n";
      // Holds iconv's own way back, so a character that returns as different GBK bytes is still
      // judged correctly.
      gbk_again += ascii + *back + "\n";
    }
  }
  // The loops try 126 * 191 = 24066 pairs. Without this floor, an iconv lacking GBK would leave
  // all three strings empty and the comparisons would pass.
  ASSERT_GT(line, 20000);
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
  EXPECT_EQ(ToEngineText(utf8, EncodingChoice::kUtf8, false).bytes, gbk_again);
}

}  // namespace
}  // namespace quillet::cli
