// HTML into units: titles, body start, tags, runs and their format kinds,
// links, skipped elements and character references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/summarizer/pipeline/pipeline_fixture.h"

namespace quillet {
namespace {

using Units = std::vector<std::string>;

struct Case {
  std::string html;
  Units units;
};

// Takes a pointer and a count so that tables of different lengths can share it.
void ExpectUnits(const Case* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].html.substr(0, 80));
    // A new document for each row keeps pending breaks, open formats and earlier units from
    // reaching the next one.
    fixture::PipelineDoc doc;
    doc.ReadHtml(cases[i].html);
    EXPECT_EQ(doc.Sentences(), cases[i].units);
  }
}

TEST(ReadHtml, UnitsOfTheBody) {
  // P, TD, HR and UL end a unit, while a closing P or a lone H1 does not. A single BR leaves the
  // unit open, and a second one ends it only if it follows closely: after "abcdef" it does, after
  // "abcdefg" it does not. Text between BODY and the next tag is skipped, but "Shown", with no tag
  // behind it, is kept.
  const Case cases[] = {
      {"<html><head><title>My Title</title></head><body bgcolor=white>Skipped <b>Bold words</b> and "
       "plain. Next Sentence here! <p>",
       {"My Title", "Bold words and plain.", "Next Sentence here!"}},
      {"<body><p>x<br>abcdef<br>y", {"xabcdef", "y"}},  // six bytes: the break stays pending
      {"<body><p>x<br>abcdefg<br>y", {"xabcdefgy"}},
      {"<body><p>x<br clear=all><br>y", {"xy"}},
      {"<body><p>x<br><h1>Head</h1>more<p>", {"x", "Headmore"}},
      {"<body><p>Text<h1>Head</h1>more<p>", {"TextHeadmore"}},
      {"<body>Skipped<p>b<td>c<hr>d<ul>e</p>f", {"b", "c", "d", "ef"}},
      {"<body><p>new\nline", {"newline"}},
      {"<body><p>a . b", {"a .b"}},
      {"<body><p>a   b\tc", {"a bc"}},
      {"<body><p>a&nbsp;&nbsp;b", {"a  b"}},
      {"<body><p>&nbsp;&nbsp;x", {"x"}},
      {"<body><p>a&amp;b a&AMP b a&ampb &mdash;", {"a&b a&b a&b &mdash;"}},
      {"<body><p>&#34;x&#34; &#1234;", {"\"x\" {4;"}},
      {"<body><p>One<script>Hidden.</script> two<style>x</style><!-- c -->three<select>s</select>",
       {"One twothree"}},
      {"<body><p>a<form></form>b", {"ab"}},
      {"<body><p>a<form>" + std::string(1000, 'x') + "</form>b", {"a" + std::string(1000, 'x') + "b"}},
      {"<body><p>a</body>b", {"a"}},
      {"<BODY><p>a", {"a"}},
      {"<Body><p>a", {}},  // only two spellings of the body tag
      {"<head><body x><p>Hidden</head><body>Shown", {"Shown"}},
      {"<body><p>a<a onclick=f(a>b)>c<img onclick=f(a>b)>d", {"ab)>cd"}},
      {"<body><p>a<b onclick=f(a>b)>c", {"ac"}},
  };
  ExpectUnits(cases, std::size(cases));
}

TEST(ReadHtml, LinkText) {
  // A unit made up of link text alone is dropped, while a link inside a sentence stays. In the
  // last row "More" is such a unit and also counts as wordless, so "12" is the second wordless
  // unit in a row and goes too.
  const Case cases[] = {
      {"<body><p><a href=x>Home</a> <a href=y>News</a><p>", {}},  // a navigation line
      {"<body><p>See <a href=x>this page</a> now.<p>", {"See this page now."}},
      {"<body><p><a href=x>Home</a><p>", {}},
      {"<body><p>Text one.<a href=x>More</a><p>12<p>x.<p>", {"Text one.", "x."}},
  };
  ExpectUnits(cases, std::size(cases));
}

TEST(ReadHtml, WordlessUnitsInARow) {
  // Of neighbouring units without a word only the first is kept, and a unit with a word starts the
  // count anew: "1" stays, "2" goes, and "3" stays because "word" stands before it.
  const Case cases[] = {
      {"<body><p>Words here<p>2004-01-01<p>12<p>Next", {"Words here", "2004-01-01", "Next"}},
      {"<body><p>1<p>2<p>word<p>3", {"1", "word", "3"}},
  };
  ExpectUnits(cases, std::size(cases));
}

TEST(ReadHtml, Titles) {
  struct TitleCase {
    std::string html;
    const char* title;  // null: none
  };
  // Title() holds what follows the last sentence cut, in lower case: "News! Today" gives "today",
  // and "Hello World!" leaves an empty string. A later title replaces an earlier one. An empty
  // title element gives an empty string, while one without its end gives null.
  const TitleCase cases[] = {
      {"<title>My Title</title><body>x", "my title"},
      {"<title>Hello World!</title><body>x", ""},
      {"<title>2004!</title><body>x", "2004!"},
      {"<title>12! 34!</title><body>x", "34!"},
      {"<title>News! Today</title><body>x", "today"},
      {"<title></title><body>x", ""},
      {"<title>  Spaced</title>", "spaced"},
      {"<title>late</title><TITLE>Upper</TITLE><body>x", "upper"},
      {"<body>x", nullptr},
      {"<title>no end", nullptr},
      {"<title>\xC4\xE3\xBA\xC3</title>", "\xC4\xE3\xBA\xC3"},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.html);
    fixture::PipelineDoc doc;
    doc.ReadHtml(c.html);
    // Null and empty are different results, and a std::string cannot be built from null.
    if (c.title == nullptr) {
      EXPECT_EQ(doc.doc().Title(), nullptr);
    } else {
      ASSERT_NE(doc.doc().Title(), nullptr);
      EXPECT_EQ(std::string(doc.doc().Title()), c.title);
    }
  }
}

TEST(ReadHtml, TitleWithoutEndReadsNothingElse) {
  fixture::PipelineDoc doc;
  // The "a" stands ahead of the unclosed title and is lost all the same.
  doc.ReadHtml("<body>a<title>never closed");
  EXPECT_TRUE(doc.Sentences().empty());
}

TEST(ReadHtml, WordsCountUnderTheKindsOfTheirRun) {
  fixture::PipelineDoc doc;
  doc.ReadHtml(
      "<title>My Title</title><body><b>Bold words</b> and plain.<p>"
      "<b><i>x</b></i>plum<td>after<p><h2>Head</h2><p><u>under</u><p>");
  struct Expect {
    const char* key;
    int kind;
    int count;
  };
  const Expect expects[] = {
      {"my/nx", 0, 1},     {"bold/nx", 8, 1},  {"plain/nx", 8, 0}, {"plum/nx", 8, 1},  // /B finds 9 on top
      {"after/nx", 8, 0},  {"head/nx", 2, 1},  {"under/nx", 10, 1},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.key);
    CWord* word = doc.FindWord(e.key);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->formats[e.kind], e.count);
    // A count of 1 proves that the word was read, so a 0 for its kind means it stood outside that
    // format.
    EXPECT_EQ(word->count, 1u);
  }
}

}  // namespace
}  // namespace quillet
