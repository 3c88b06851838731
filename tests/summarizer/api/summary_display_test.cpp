// What people are shown of a summary: the title as the page wrote it, the
// abstract's sentences joined as text reads, the keywords shown and the
// abstract's length as asked, while the summary file keeps its own bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "quillet/summarizer.h"
#include "tests/summarizer/pipeline/pipeline_fixture.h"
#include "tests/support/sample_texts.h"

namespace quillet {
namespace {

class SummaryDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::CopyGoldenData(drive_);
    const api::Status status = api::Model::Load(drive_.DataFolder(), &model_);
    ASSERT_TRUE(status.ok()) << status.ToString();
    summarizer_ = std::make_unique<api::Summarizer>(model_);
  }

  api::Summary Summarize(const std::string& bytes, api::DocumentType type, const api::SummarizeOptions& options) {
    api::Summary summary;
    const api::Status status = summarizer_->Summarize(bytes, type, options, &summary);
    EXPECT_TRUE(status.ok()) << status.ToString();
    return summary;
  }

  testing::TempDrive drive_;
  std::shared_ptr<const api::Model> model_;
  std::unique_ptr<api::Summarizer> summarizer_;
};

std::string Page(const std::string& title) {
  return "<html><head><title>" + title +
         "</title></head><body><p>Cycling to work is cheap. Riders like the new lanes.</p></body></html>";
}

// The title shown keeps the page's letter case and decodes its character
// references; the summary file's title stays as the analysis saw it.
TEST_F(SummaryDisplay, TitleAsThePageWroteIt) {
  struct Case {
    std::string page_title;
    std::string shown;
    std::string in_file;
  };
  const std::vector<Case> cases = {
      {"Cycling to Work in a Small City", "Cycling to Work in a Small City", "cycling to work in a small city"},
      {"Tom&amp;Jerry &lt;IN&gt; NYC", "Tom&Jerry <IN> NYC", "tom&jerry <in> nyc"},
      {"iPhone \xCA\xD6\xBB\xFA \xDF\x40 Google", "iPhone \xCA\xD6\xBB\xFA \xDF\x40 Google",
       "iphone \xCA\xD6\xBB\xFA \xDF\x40 google"},  // 手机 and 這, whose second byte is '@'
      {"\xB3\xC7\xCA\xD0\xBD\xDA\xD4\xBC\xD3\xC3\xCB\xAE", "\xB3\xC7\xCA\xD0\xBD\xDA\xD4\xBC\xD3\xC3\xCB\xAE",
       "\xB3\xC7\xCA\xD0\xBD\xDA\xD4\xBC\xD3\xC3\xCB\xAE"},  // 城市节约用水
      {"", "", ""},
  };
  for (const Case& c : cases) {
    for (bool design : {false, true}) {
      SCOPED_TRACE(c.page_title + (design ? " (design)" : ""));
      const api::Summary s = Summarize(Page(c.page_title), api::DocumentType::kHtml, {.design = design});
      ASSERT_TRUE(s.title && s.display_title);
      EXPECT_EQ(*s.display_title, c.shown);
      EXPECT_EQ(*s.title, c.in_file);
      EXPECT_NE(s.title_block.find(c.in_file), std::string::npos);
    }
  }
  const api::Summary text = Summarize("Cycling to Work. Riders like it.", api::DocumentType::kText, {});
  EXPECT_FALSE(text.title);
  EXPECT_FALSE(text.display_title);
}

// A space after a character reference that follows a space stays in the
// default mode; the design's reading drops it.
TEST_F(SummaryDisplay, SpaceAfterAReference) {
  const std::string page =
      "<html><head><title>Tom &amp; Jerry</title></head><body><p>Salt &amp; pepper are cheap. "
      "Spaces &nbsp; stay as they were.</p></body></html>";
  struct Case {
    bool design;
    std::string shown;
    std::string in_file;
  };
  const Case cases[] = {{false, "Tom & Jerry", "tom & jerry"}, {true, "Tom &Jerry", "tom &jerry"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design);
    const api::Summary s = Summarize(page, api::DocumentType::kHtml, {.design = c.design});
    ASSERT_TRUE(s.title && s.display_title);
    EXPECT_EQ(*s.display_title, c.shown);
    EXPECT_EQ(*s.title, c.in_file);
  }
  // A space from a reference does not start a run of its own.
  const api::Summary s = Summarize(page, api::DocumentType::kHtml, {});
  EXPECT_NE(s.abstract_block.find("Salt & pepper are cheap.Spaces  stay as they were."), std::string::npos)
      << s.abstract_block;
}

// Latin sentences are joined with a space, Chinese ones with nothing; a
// two-byte character whose second byte is ASCII still ends a Chinese
// sentence; spaces at the ends of sentences go, and so do empty sentences.
TEST_F(SummaryDisplay, AbstractJoinedAsTextReads) {
  const std::string zh1 = "\xCE\xD2\xC3\xC7\xB5\xC4\xC8\xCB\xC3\xF1\xA1\xA3";  // 我们的人民。
  const std::string zh2 = "\xD6\xD0\xB9\xFA\xA3\xA1";                          // 中国！
  const std::string zhe = "\xCB\xB5\xDF\x40";                                  // 说這
  struct Case {
    std::vector<std::string> sentences;
    std::string joined;
  };
  const std::vector<Case> cases = {
      {{"A Small City.", "The city also built lanes."}, "A Small City. The city also built lanes."},
      {{zh1, zh2}, zh1 + zh2},
      {{zh1, "Line one.", "Line two.", zh2}, zh1 + "Line one. Line two." + zh2},
      {{"Version 3", "2 riders"}, "Version 3 2 riders"},
      {{zhe, "Line one."}, zhe + "Line one."},
      {{"  Padded.  ", " ", "", "Next. "}, "Padded. Next."},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined);
    api::Summary s;
    for (const std::string& text : c.sentences) s.abstract.push_back({.text = text});
    EXPECT_EQ(s.ReadableAbstract(), c.joined);
  }
}

// A page of many sentences, long enough for abstracts of several lengths.
std::string LongText() { return quillet::testing::VariedEnglishSentences(48); }

size_t AbstractBytes(const api::Summary& s) {
  size_t n = 0;
  for (const api::AbstractSentence& sentence : s.abstract) n += sentence.text.size();
  return n;
}

TEST_F(SummaryDisplay, TopKCutsTheKeywordsShownNotTheFile) {
  const std::string text = LongText();
  for (bool design : {false, true}) {
    const api::Summary all = Summarize(text, api::DocumentType::kText, {.design = design});
    ASSERT_GT(all.keywords.size(), 3u);
    const api::Summary three = Summarize(text, api::DocumentType::kText, {.design = design, .top_k = 3});
    EXPECT_EQ(three.keywords.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(three.keywords[i].text, all.keywords[i].text);
    EXPECT_EQ(three.FileBytes(), all.FileBytes());
    EXPECT_TRUE(Summarize(text, api::DocumentType::kText, {.design = design, .top_k = 0}).keywords.empty());
    EXPECT_EQ(Summarize(text, api::DocumentType::kText, {.design = design, .top_k = 1000}).keywords.size(),
              all.keywords.size());
  }
  // The design mode's summary file stays exact whatever is shown.
  const std::string golden = fixture::ReadBytes(fixture::GoldenPath("005.htm"));
  EXPECT_EQ(Summarize(golden, api::DocumentType::kHtml, {.design = true, .top_k = 1}).FileBytes(),
            fixture::ExpectedSummary("005.htm"));
}

TEST_F(SummaryDisplay, AbstractLengthAsAsked) {
  const std::string text = LongText();
  const api::Summary usual = Summarize(text, api::DocumentType::kText, {});
  // 400 bytes, topped up to 300: the design's own length.
  EXPECT_EQ(Summarize(text, api::DocumentType::kText, {.abstract_bytes = 400}).FileBytes(), usual.FileBytes());
  size_t longest = 0;
  for (const api::AbstractSentence& sentence : Summarize(text, api::DocumentType::kText, {.abstract_ratio = 1.0}).abstract) {
    longest = std::max(longest, sentence.text.size());
  }
  for (int32_t bytes : {120, 1000, 2000}) {
    SCOPED_TRACE(bytes);
    const api::Summary s = Summarize(text, api::DocumentType::kText, {.abstract_bytes = bytes});
    // Topped up to three quarters while sentences are left to take.
    if (bytes >= 1000) {
      EXPECT_GE(AbstractBytes(s), static_cast<size_t>(bytes) * 3 / 4);
    }
    EXPECT_LE(AbstractBytes(s), static_cast<size_t>(bytes) + longest);
  }
  EXPECT_GT(AbstractBytes(Summarize(text, api::DocumentType::kText, {.abstract_bytes = 2000})), AbstractBytes(usual));
  // A share of the sentences, without a byte limit.
  const size_t sentences = 48;
  for (double ratio : {0.05, 0.5}) {
    SCOPED_TRACE(ratio);
    const api::Summary s = Summarize(text, api::DocumentType::kText, {.abstract_ratio = ratio});
    EXPECT_GE(s.abstract.size(), 1u);
    EXPECT_LE(s.abstract.size(), static_cast<size_t>(std::trunc(sentences * ratio)) + 2);
  }
  EXPECT_GT(Summarize(text, api::DocumentType::kText, {.abstract_ratio = 0.5}).abstract.size(),
            Summarize(text, api::DocumentType::kText, {.abstract_ratio = 0.05}).abstract.size());
}

TEST_F(SummaryDisplay, BadOptionsAreRefusedWithTheirReason) {
  struct Case {
    api::SummarizeOptions options;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {{.abstract_bytes = 0}, "abstract_bytes must be"},
      {{.abstract_bytes = -5}, "abstract_bytes must be"},
      {{.abstract_bytes = api::kMaxAbstractBytes + 1}, "abstract_bytes must be"},
      {{.abstract_ratio = 0.0}, "abstract_ratio must be"},
      {{.abstract_ratio = 1.5}, "abstract_ratio must be"},
      {{.abstract_ratio = std::nan("")}, "abstract_ratio must be"},
      {{.abstract_bytes = 500, .abstract_ratio = 0.5}, "not both"},
      {{.design = true, .abstract_bytes = 500}, "default mode only"},
      {{.design = true, .abstract_ratio = 0.5}, "default mode only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const api::Status checked = api::CheckSummarizeOptions(c.options);
    EXPECT_EQ(checked.code(), api::StatusCode::kInvalidArgument);
    EXPECT_NE(checked.message().find(c.reason), std::string::npos) << checked.message();
    api::Summary summary;
    summary.title = "stale";
    EXPECT_EQ(summarizer_->Summarize("Some text.", api::DocumentType::kText, c.options, &summary).code(),
              api::StatusCode::kInvalidArgument);
    EXPECT_FALSE(summary.title);
  }
  for (const api::SummarizeOptions& good : {api::SummarizeOptions{.abstract_bytes = 1},
                                            api::SummarizeOptions{.abstract_bytes = api::kMaxAbstractBytes},
                                            api::SummarizeOptions{.abstract_ratio = 1.0},
                                            api::SummarizeOptions{.design = true, .top_k = 0}}) {
    EXPECT_TRUE(api::CheckSummarizeOptions(good).ok());
  }
}

}  // namespace
}  // namespace quillet
