/*
 * Checks which GBK texts count as digit numbers, Chinese numerals and years. Tables of texts with
 * their expected answers come first. Two sweeps over byte pairs follow: one holds the tests
 * against AlignedFind lookups in the character sets, the other holds the combined test against the
 * two it stands for. The tests share only the spellings and the Case type, so their order does not
 * matter.
 */
#include "lexora/numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lexora/atoms.h"

namespace quillet {
namespace {

// GBK spellings of the characters used below.
#define SAN "\xC8\xFD"       // 三
// Macros, so that neighbouring literals join into one text. Each literal closes its own escapes:
// ER "1" is three bytes, while "\xB6\xFE1" would read FE1 as a single escape.
#define ER "\xB6\xFE"        // 二
#define YI "\xD2\xBB"        // 一
#define WU "\xCE\xE5"        // 五
#define SHI "\xCA\xAE"       // 十
#define QIAN "\xC7\xA7"      // 千
#define LING "\xC1\xE3"      // 零
#define ZERO_CIRCLE "\xA1\xF0"  // ○
#define DI "\xB5\xDA"        // 第
#define FENZHI "\xB7\xD6\xD6\xAE"  // 分之
#define FEN "\xB7\xD6"       // 分
#define DIAN "\xB5\xE3"      // 点
#define WAN "\xCD\xF2"       // 万
#define LIANG "\xC1\xBD"     // 两
#define DASH "\xA1\xAA"      // —
#define W1 "\xA3\xB1"        // １
#define W2 "\xA3\xB2"        // ２
#define W0 "\xA3\xB0"        // ０
#define W5 "\xA3\xB5"        // ５
#define W8 "\xA3\xB8"        // ８
#define W9 "\xA3\xB9"        // ９
#define WPOINT "\xA3\xAE"    // ．

struct Case {
  std::string_view text;
  bool want;
};

TEST(NumbersTest, IsDigitNumber) {
  // A sign, a point or a suffix passes alone, as does the empty text. A suffix may stand once: "5"
  // WAN passes, "5" WAN WAN does not. ASCII digits may follow full-width ones, but not the other
  // way round.
  const Case cases[] = {
      {"12", true}, {W1 W2, true}, {"3.5", true}, {"-4", true}, {"20%", true},
      {"5" WAN, true}, {W1 "5", true}, {W1 WPOINT W5, true}, {DASH "5", true},
      {"+", true}, {".", true}, {WAN, true}, {"", true}, {"..", true}, {".5.", true},
      {"3" DIAN, false}, {"12a", false}, {"1.2.3", false}, {SAN, false},
      {"5" WAN WAN, false}, {"5" W1, false}, {"--4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(IsDigitNumber(c.text), c.want);
  }
}

TEST(NumbersTest, IsChineseNumeral) {
  // DI counts only at the front, and FENZHI only whole: FEN alone after a numeral is refused.
  const Case cases[] = {
      {SAN FENZHI YI, true}, {DI SAN, true}, {SHI ER, true}, {ER ZERO_CIRCLE ZERO_CIRCLE WU, true},
      {SAN DIAN WU, true}, {LIANG, true}, {"", true},
      {SAN DI, false}, {SAN FEN, false}, {"3", false}, {DI DI, false}, {"12", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(IsChineseNumeral(c.text), c.want);
  }
}

TEST(NumbersTest, IsYearNumber) {
  // With two digits the value decides: 50 and 98 pass, 12 and 49 do not, and the full-width pairs
  // behave alike. Three or four digits pass, one does not.
  const Case cases[] = {
      {"98", true}, {"2005", true}, {"123", true}, {"50", true}, {W2 W0 W0 W5, true},
      {W9 W8, true}, {ER ZERO_CIRCLE ZERO_CIRCLE WU, true}, {ER QIAN LING WU, true},
      {ER LING, true},  // every character a year digit
      {"12", false}, {"49", false}, {SHI ER, false}, {SHI, false}, {LIANG, false},
      {W1 W2, false}, {"5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(IsYearNumber(c.text), c.want);
  }
}

TEST(NumbersTest, CountCharsIn) {
  struct CountCase {
    std::string_view text;
    int want;
  };
  // In SHI ER only ER is a year digit, hence 1. ER "1" gives 2: ER and the empty unit after it.
  const CountCase cases[] = {
      {ER ZERO_CIRCLE ZERO_CIRCLE WU, 4}, {SHI ER, 1}, {"", 0},
      // A trailing ASCII run leaves an empty unit, which is found.
      {"12", 1}, {ER "1", 2}, {"1" ER, 1},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(CountCharsIn(kYearDigits, c.text), c.want);
  }
}

// Every double-byte character against the sets searched with AlignedFind.
TEST(NumbersTest, SetMembershipOfEveryCharacter) {
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    // Starts at 1, so no character here contains a 0 byte.
    for (int second = 1; second <= 0xFF; ++second) {
      const std::string ch = {static_cast<char>(lead), static_cast<char>(second)};
      SCOPED_TRACE(lead * 256 + second);
      ASSERT_EQ(IsChineseNumeral(ch),
                AlignedFind(kNumerals, ch) >= 0 || AlignedFind(kNumeralPrefixes, ch) >= 0);
      // The leading "1" matters: alone, a sign or a full-width digit would pass too, but after an
      // ASCII digit only points and suffixes may.
      ASSERT_EQ(IsDigitNumber("1" + ch),
                AlignedFind(kNumberPoints, ch) >= 0 || AlignedFind(kNumberSuffixes, ch) >= 0);
    }
  }
}

// The combined test answers as the two tests do, for every two-byte text and
// for texts that a number's first character begins.
TEST(NumbersTest, NumberTextIsEitherTest) {
  for (int pair = 0; pair < 65536; ++pair) {
    // Split by hand and copied with length 2 below, so pairs with a 0 byte keep both bytes.
    const char bytes[2] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
    for (const std::string_view tail : {std::string_view(), std::string_view("\xCA\xAE"),
                                        std::string_view("5"), std::string_view("\xA3\xB1")}) {
      const std::string text = std::string(bytes, 2) + std::string(tail);
      ASSERT_EQ(IsNumberText(text), IsDigitNumber(text) || IsChineseNumeral(text)) << pair;
    }
  }
  // Texts the sweep cannot form, such as the empty one, single bytes and a longer number.
  for (const std::string_view text : {"", "5", "-", "12.5%", "\xD2\xBB\xB0\xD9", "abc"}) {
    EXPECT_EQ(IsNumberText(text), IsDigitNumber(text) || IsChineseNumeral(text)) << text;
  }
}

}  // namespace
}  // namespace quillet
