#include "summarizer/reading/text_unit.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

std::string Stored(const CTextUnit& unit) { return std::string(unit.Data(), unit.Length()); }

// Appends a GBK text the way the readers do: two-byte characters whole.
void Append(CTextUnit& unit, const std::string& text) {
  const char* p = text.c_str();
  while (*p != '\0') {
    if (static_cast<unsigned char>(*p) >= 0x80) {
      unit.AppendChar(p);
    } else {
      unit.AppendByte(p);
    }
  }
}

TEST(TextUnit, IdeographicSpaces) {
  struct Case {
    const char* text;
    const char* stored;
    int indent;
    bool ascii_only;
  };
  const Case cases[] = {
      {"\xA1\xA1\xA1\xA1" "ab", "ab", 2, true},               // leading: counted, not stored
      {"a\xA1\xA1" "b", "a  b", 0, true},                      // in an ASCII unit: two spaces
      {"\xD6\xD0\xA1\xA1", "\xD6\xD0\xA1\xA1", 0, false},      // after a Chinese character: kept
      {"  a", "a", 0, true},                                   // leading spaces dropped
      {"\xA1\xA1 a", "a", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CTextUnit unit(4096);
    Append(unit, c.text);
    EXPECT_EQ(Stored(unit), c.stored);
    EXPECT_EQ(unit.Indent(), c.indent);
    EXPECT_EQ(unit.AsciiOnly(), c.ascii_only);
  }
}

TEST(TextUnit, TwoByteAppendMayPassTheCapacityByOne) {
  CTextUnit unit(4096);
  Append(unit, std::string(4095, 'x'));
  Append(unit, "\xD6\xD0");
  EXPECT_EQ(unit.Length(), 4097);
  Append(unit, "y\xD6\xD0");
  unit.AppendString("z");
  EXPECT_EQ(unit.Length(), 4097);
}

// A run of two-byte characters stored at once fills the unit as the same
// characters stored one by one do, up to and past the capacity.
TEST(TextUnit, WideRunsStoreAsTheirCharactersDo) {
  const std::string run = "\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1\xBF\xB4";  // five characters
  for (int before = 0; before <= 9; ++before) {
    SCOPED_TRACE(before);
    CTextUnit one_by_one(8), at_once(8);
    Append(one_by_one, std::string(before, 'x'));
    Append(at_once, std::string(before, 'x'));
    Append(one_by_one, run);
    const char* p = run.c_str();
    at_once.AppendWideRun(p, 5);
    EXPECT_EQ(p, run.c_str() + run.size());
    EXPECT_EQ(Stored(at_once), Stored(one_by_one));
    EXPECT_EQ(at_once.AsciiOnly(), one_by_one.AsciiOnly());
  }
}

TEST(TextUnit, StringAppendIsAllOrNothing) {
  CTextUnit unit(8);
  unit.AppendString("  a");  // empty unit: leading spaces go
  EXPECT_EQ(Stored(unit), "a");
  unit.AppendString("  b");
  EXPECT_EQ(Stored(unit), "a  b");
  unit.AppendString("1234");  // 4 + 4 is not below 8
  EXPECT_EQ(Stored(unit), "a  b");
  unit.AppendString("\xA1\xB0");  // a string never changes AsciiOnly
  EXPECT_TRUE(unit.AsciiOnly());
}

TEST(TextUnit, LoneLeadByteBeforeTheEndIsStoredAlone) {
  CTextUnit unit(16);
  const std::string text = "a\xD6";
  const char* p = text.c_str();
  unit.AppendByte(p);
  unit.AppendChar(p);
  EXPECT_EQ(p, text.c_str() + 2);  // stops at the terminator
  EXPECT_EQ(Stored(unit), "a\xD6");
  EXPECT_FALSE(unit.AsciiOnly());
}

TEST(TextUnit, Wordless) {
  struct Case {
    const char* text;
    bool wordless;
  };
  const Case cases[] = {{"2004-12-01 ...", true}, {"", true}, {"12 b", false}, {"\xD6\xD0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CTextUnit unit(64);
    Append(unit, c.text);
    EXPECT_EQ(unit.IsWordless(), c.wordless);
  }
  CTextUnit linked(64);
  Append(linked, "word");
  linked.AddLink();
  EXPECT_TRUE(linked.IsWordless());
}

TEST(TextUnit, RunsCarrySnapshotsOfTheFormats) {
  CTextUnit unit(64);
  CFormatStack stack(20);
  stack.Push(17);
  stack.Push(8);
  Append(unit, "Bold");
  unit.MarkRun(stack);
  stack.PopIf(8);
  unit.MarkRun(stack);  // nothing stored since: no run
  Append(unit, " plain");
  unit.MarkRun(stack);
  ASSERT_EQ(unit.Runs().Size(), 2);
  EXPECT_EQ(unit.Runs()[0].start, 0);
  EXPECT_EQ(unit.Runs()[0].formats->Count(), 2);
  EXPECT_EQ(unit.Runs()[1].start, 4);
  EXPECT_EQ(unit.Runs()[1].formats->Count(), 1);
}

}  // namespace
}  // namespace quillet
