// The API's JSON, written by hand for speed, is exactly what nlohmann-json
// writes for the same values.
#include "tools/quillet/serve/api_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tools/quillet/encoding.h"

namespace {

using nlohmann::ordered_json;

// Compact output, with UTF-8 left unescaped and invalid bytes replaced instead of throwing. The
// hand-written JSON is compared with this byte for byte, so changing an argument here changes what
// the service is expected to send.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

TEST(ApiJsonTest, StringsAreEscapedAsTheLibraryDoes) {
  // The explicit length keeps the leading zero byte in the string.
  const std::string cases[] = {"", "plain", "引号\"与\\反斜杠", std::string("\x00\x01\x1f\x7f", 4), "\b\f\n\r\t/",
                               "中国人民银行"};
  for (const std::string& s : cases) {
    SCOPED_TRACE(s);
    std::string out;
    quillet::serve::AppendJsonString(s, &out);
    EXPECT_EQ(out, Dump(ordered_json(s)));
  }
}

TEST(ApiJsonTest, SegmentAnswerIsTheDumpOfItsWords) {
  // Enough words for several conversion batches, taken in pieces.
  std::vector<std::pair<std::string, std::string>> words;
  // Words cycle through three kinds, Chinese, text needing escapes and a bare tab, while the tags
  // alternate.
  for (int i = 0; i < 40000; ++i) {
    words.emplace_back(i % 3 == 0 ? "中国" : i % 3 == 1 ? "\"q\\" + std::to_string(i) : "\t", i % 2 ? "ns" : "w");
  }
  words.emplace_back(std::string("\x81"), "x");  // a GBK lead byte alone
  quillet::serve::SegmentJsonWriter writer;
  ordered_json list = ordered_json::array();
  std::string got;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string gbk = *quillet::cli::ConvertToGbk(words[i].first, "utf-8");
    writer.Add(words[i].first == "\x81" ? words[i].first : gbk, words[i].second);
    list.push_back({{"word", quillet::cli::GbkToUtf8(words[i].first == "\x81" ? words[i].first : gbk)},
                    {"tag", words[i].second}});
    // Takes a piece at i = 0, 9000, 18000, 27000 and 36000. The first holds a single word, and all
    // of them joined with Finish must form one document.
    if (i % 9000 == 0) got += writer.Take();
  }
  got += writer.Finish("gbk");
  // Ordered, because the comparison is of text and "words" has to come before "encoding".
  ordered_json want;
  want["words"] = std::move(list);
  want["encoding"] = "gbk";
  EXPECT_EQ(got, Dump(want));

  // With no word added, Finish alone must still supply the opening of the document.
  quillet::serve::SegmentJsonWriter empty;
  EXPECT_EQ(empty.Finish("utf-8"), R"({"words":[],"encoding":"utf-8"})");
}

TEST(ApiJsonTest, SummaryAnswerAddsEncodingAndType) {
  ordered_json object;
  object["title"] = nullptr;
  object["keywords"] = ordered_json::array({{{"word", "茶"}, {"weight", 0.1234567890123}, {"term", false}}});
  object["abstract"] = "茶。";
  object["sentences"] = ordered_json::array({"茶。"});
  ordered_json want = object;
  want["encoding"] = "gb2312";
  want["type"] = "html";
  // The object goes in already dumped, and the two new keys must follow its last one, as they do
  // in want.
  EXPECT_EQ(quillet::serve::SummaryJson(Dump(object), "gb2312", quillet::cli::DocKind::kHtml), Dump(want));
}

}  // namespace
