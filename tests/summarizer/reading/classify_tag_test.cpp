/*
 * Checks how the text behind a "<" is sorted into a tag code and where reading goes on afterwards.
 * ClassifyTag returns the code and moves the caller's pointer, so both results are checked for
 * each row. A second test passes a FormSearch through several calls on one text and compares them
 * with calls that have none.
 */
#include "summarizer/reading/classify_tag.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

struct Case {
  std::string tag;  // the text behind "<"
  // Heading codes follow each other by level: h3 is kTagHeading1 + 2 and /h6 is kTagHeading1End +
  // 5, so the order of these constants matters.
  int code;
  int resume;       // offset of the resume point in `tag`; -1: null
};

TEST(ClassifyTag, CodesAndResumePoints) {
  // A matched name mostly resumes at its last matched byte: 5 for "strong", but 1 for "LINK",
  // which matches by its first two letters. Tags beginning with A resume at the first ">", even
  // one inside an attribute. Skipped elements resume at the slash of their closing tag, comments
  // at the first dash of their end mark.
  const Case cases[] = {
      {"a href=x>", kTagLink, 8},
      {"A\r\n HrEf=x>", kTagLink, 10},
      {"area  href=x>", kTagLink, 12},       // any name beginning with A
      {"a\nhref=x>", kTagOther, 8},          // HREF must follow a space
      {"a name=x>", kTagOther, 8},
      {"a href", kTagOther, 0},              // no ">"
      {"a onclick=f(a>b) href=x>", kTagOther, 13},
      {"/a>", kTagLinkEnd, 1},
      {"/Abbr>", kTagLinkEnd, 1},
      {"br>", kTagBreak, 1},
      {" BR clear=all>", kTagBreak, 2},
      {"p>", kTagBlock, 0},
      {"PARAM>", kTagBlock, 0},
      {"hr>", kTagBlock, 1},
      {"DL>", kTagBlock, 1},
      {"ul>", kTagBlock, 1},
      {"h3>", kTagHeading1 + 2, 1},
      {"h7>", kTagOther, 0},
      {"li>", kTagListItem, 1},
      {"LINK rel=x>", kTagListItem, 1},
      {"td>", kTagCell, 1},
      {"TR>", kTagCell, 1},
      {"strong>", kTagStrong, 5},
      {"b>", kTagBold, 0},
      {"b class=x>", kTagBold, 0},
      {"body>", kTagOther, 0},
      {"em>", kTagEm, 1},
      {"embed>", kTagOther, 0},
      {"i>", kTagItalic, 0},
      {"img>", kTagOther, 0},
      {"u>", kTagUnderline, 0},
      {"big>", kTagBig, 2},
      {"small>", kTagSmall, 4},
      {"strike>", kTagStrike, 5},
      {"blockquote>", kTagBlockquote, 9},
      {"/h6>", kTagHeading1End + 5, 2},
      {"/strong>", kTagStrongEnd, 6},
      {"/b>", kTagBoldEnd, 1},
      {"/Em>", kTagEmEnd, 2},
      {"/i>", kTagItalicEnd, 1},
      {"/u>", kTagUnderlineEnd, 1},
      {"/big>", kTagBigEnd, 3},
      {"/small>", kTagSmallEnd, 5},
      {"/strike>", kTagStrikeEnd, 6},
      {"/blockquote>", kTagBlockquoteEnd, 10},
      {"/BODY>", kTagBodyEnd, 4},
      {"/ b>", kTagOther, 1},               // the name must follow the slash at once
      {"\tb>", kTagOther, 0},               // TAB is not skipped
      {"div>", kTagOther, 0},
      {"!DOCTYPE html>", kTagOther, 0},
      {"!-- x --> y", kTagSkipped, 6},
      {"!-->-->", kTagSkipped, 4},
      {"!-- never", kTagSkipped, -1},
      {"script>a<b</x><  /SCRIPT>", kTagSkipped, 17},
      {"style>x", kTagSkipped, -1},
      {"select><option></select>", kTagSkipped, 16},
      {"form></form>", kTagSkipped, 6},
      {"form>" + std::string(994, 'x') + "</form>", kTagSkipped, 1000},
      {"form>" + std::string(995, 'x') + "</form>", kTagOther, 1},  // too long: read as text
      {"form>", kTagSkipped, -1},
      {"", kTagOther, 0},
  };
  for (const Case& c : cases) {
    // The two long FORM rows hold about 1000 bytes, so the trace shows just the first 40.
    SCOPED_TRACE(c.tag.substr(0, 40));
    const char* pos = c.tag.c_str();
    EXPECT_EQ(ClassifyTag(pos), c.code);
    // Null means that the skipped element or comment never closes. It is checked apart because an
    // offset cannot be computed from a null pointer.
    if (c.resume < 0) {
      EXPECT_EQ(pos, nullptr);
    } else {
      EXPECT_EQ(pos - c.tag.c_str(), c.resume);
    }
  }
}

TEST(ClassifyTag, RemembersADistantFormEnd) {
  // Many FORM tags before one distant closing tag: the same answer with and
  // without the remembered search.
  std::string text;
  for (int i = 0; i < 5; ++i) text += "<form>";
  // With 2000 bytes ahead of the closing tag, even the last FORM is too far away to be skipped.
  text += std::string(2000, 'x') + "</form>";
  // Shared by all five calls, so the later ones can use what an earlier search found.
  FormSearch search;
  for (int i = 0; i < 5; ++i) {
    // Each opening tag has 6 bytes and the 1 steps over its "<": for i = 2 the offset is 13, the f
    // of the third tag.
    const char* with = text.c_str() + i * 6 + 1;
    const char* without = with;
    EXPECT_EQ(ClassifyTag(with, &search), kTagOther);
    EXPECT_EQ(ClassifyTag(without), kTagOther);
    EXPECT_EQ(with, without);
  }
}

}  // namespace
}  // namespace quillet
