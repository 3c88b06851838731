// Reading Content-Type and choosing the document's kind and charset.
#include "tools/quillet/serve/request_body.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using quillet::cli::DocKind;
using quillet::serve::BodyProblem;
using quillet::serve::Document;
using quillet::serve::ParseContentType;
using quillet::serve::ReadDocument;

// Pins how a header is split: type and charset come back in lower case, spaces and quotes around a
// value are dropped, and an empty charset counts as none.
TEST(RequestBodyTest, ContentTypeParameters) {
  struct Case {
    const char* header;
    const char* type;
    const char* charset;  // nullptr: none
  };
  // In the fourth of these, for example, the spaced " charset = big5 " must yield "big5" even
  // though another parameter stands before it. The last row guards against matching "charset="
  // inside a longer parameter name.
  const Case cases[] = {
      {"text/html", "text/html", nullptr},
      {"Text/HTML; Charset=GBK", "text/html", "gbk"},
      {"text/plain;charset=\"utf-8\"", "text/plain", "utf-8"},
      {"text/plain ; format=flowed ; charset = big5 ", "text/plain", "big5"},
      {"text/plain; charset=", "text/plain", nullptr},
      {"text/plain; charset=\"\"", "text/plain", nullptr},
      {"", "", nullptr},
      {";;;", "", nullptr},
      {"text/plain; xcharset=gbk", "text/plain", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const auto m = ParseContentType(c.header);
    EXPECT_EQ(m.type, c.type);
    EXPECT_EQ(m.charset.has_value(), c.charset != nullptr);
    // A failed EXPECT above does not end the test, so the optional is read only when it holds a
    // value.
    if (c.charset != nullptr && m.charset) {
      EXPECT_EQ(*m.charset, c.charset);
    }
  }
}

TEST(RequestBodyTest, KindAndCharsetOfADocument) {
  const std::string utf8 = "<p>\xE4\xB8\xAD\xE6\x96\x87</p>";  // <p>中文</p>
  const std::string gbk = "<p>\xD6\xD0\xCE\xC4</p>";
  struct Case {
    std::string body;
    const char* content_type;
    const char* override_type;
    DocKind kind;
    const char* charset;
  };
  // Where the header names no charset, the bytes decide: the same paragraph gives utf-8 in one row
  // and gbk in the next. Pure ASCII is expected to be reported as gbk. The override "html" wins
  // over text/plain.
  const Case cases[] = {
      {utf8, "text/html", "", DocKind::kHtml, "utf-8"},
      {gbk, "text/html", "", DocKind::kHtml, "gbk"},
      {gbk, "text/html; charset=gb2312", "", DocKind::kHtml, "gb2312"},
      {utf8, "", "", DocKind::kHtml, "utf-8"},                      // sniffed: starts with "<"
      {"plain words", "application/octet-stream", "", DocKind::kText, "gbk"},
      {utf8, "text/plain", "html", DocKind::kHtml, "utf-8"},
      {utf8, "application/xhtml+xml", "", DocKind::kHtml, "utf-8"},
      {"\xB5\xE7", "text/plain; charset=big5", "", DocKind::kText, "big5"},  // converted by iconv
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.content_type) + " / " + c.override_type);
    const auto read = ReadDocument(c.body, c.content_type, c.override_type);
    ASSERT_TRUE(std::holds_alternative<Document>(read)) << std::get<BodyProblem>(read).message;
    const Document& doc = std::get<Document>(read);
    EXPECT_EQ(doc.kind, c.kind);
    EXPECT_EQ(doc.text.charset, c.charset);
    // Only these two bodies hold the two characters searched for, so the ASCII and Big5 rows are
    // checked for kind and charset alone.
    if (c.body == utf8 || c.body == gbk) {
      EXPECT_NE(doc.text.bytes.find("\xD6\xD0\xCE\xC4"), std::string::npos);  // 中文 in GBK
    }
  }
}

}  // namespace
