// The in-memory summarizer: the golden summary files byte for byte from
// documents held in memory, the structured summary agreeing with its blocks,
// many threads on one model, and load failures reported with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "quillet/summarizer.h"
#include "tests/summarizer/pipeline/pipeline_fixture.h"

namespace quillet {
namespace {

using fixture::Difference;
using fixture::ExpectedSummary;
using fixture::GoldenDocuments;
using fixture::GoldenPath;
using fixture::ReadBytes;

api::DocumentType TypeOf(const std::string& name) {
  return name.ends_with(".htm") ? api::DocumentType::kHtml : api::DocumentType::kText;
}

class SummarizerApi : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::CopyGoldenData(drive_);
    const api::Status status = api::Model::Load(drive_.DataFolder(), &model_);
    ASSERT_TRUE(status.ok()) << status.ToString();
  }

  api::Summary Summarize(api::Summarizer& summarizer, const std::string& name, bool terms) {
    api::Summary summary;
    const api::Status status =
        summarizer.Summarize(ReadBytes(GoldenPath(name)), TypeOf(name), {.design = !terms}, &summary);
    EXPECT_TRUE(status.ok()) << status.ToString();
    return summary;
  }

  testing::TempDrive drive_;
  std::shared_ptr<const api::Model> model_;
};

// Without terms, every golden document gives its summary file byte for byte,
// from one summarizer that summarizes them all in turn.
TEST_F(SummarizerApi, GoldenSummaryFilesFromMemory) {
  api::Summarizer summarizer(model_);
  for (const std::string& name : GoldenDocuments()) {
    const std::string want = ExpectedSummary(name);
    const std::string got = Summarize(summarizer, name, false).FileBytes();
    EXPECT_TRUE(want == got) << name << ": " << Difference(want, got);
  }
}

// A document of many sentences makes the summarizer give back the memory
// of its reading and of its term search; the golden documents after it, in
// both modes, come out as from a summarizer that never read it.
TEST_F(SummarizerApi, ALargeDocumentLeavesNothingBehind) {
  std::string large;
  const char* parts[] = {"\xD6\xD0\xB9\xFA\xBE\xAD\xBC\xC3\xA1\xA3", "Growth slows\xA1\xA3", "\xC8\xCB\xC3\xF1\xA3\xA1"};
  for (int i = 0; i < 70000; ++i) large += parts[i % 3];
  api::Summarizer fresh(model_);
  api::Summarizer reused(model_);
  api::Summary summary;
  ASSERT_TRUE(reused.Summarize(large, api::DocumentType::kText, {}, &summary).ok());
  for (const std::string& name : GoldenDocuments()) {
    for (bool terms : {false, true}) {
      EXPECT_EQ(Summarize(reused, name, terms).FileBytes(), Summarize(fresh, name, terms).FileBytes())
          << name << (terms ? ", terms" : "");
    }
  }
}

// The structured parts say what the blocks hold: each keyword's entry with
// its weight printed to six places, the abstract's sentences back to back,
// the title after its heading; terms appear only when asked for.
TEST_F(SummarizerApi, StructuredSummaryAgreesWithItsBlocks) {
  api::Summarizer summarizer(model_);
  bool saw_term = false;
  for (const std::string& name : GoldenDocuments()) {
    for (bool terms : {false, true}) {
      SCOPED_TRACE(name + (terms ? " with terms" : ""));
      const api::Summary s = Summarize(summarizer, name, terms);
      std::string entries;
      for (const api::Keyword& k : s.keywords) {
        char weight[64];
        const auto end = std::to_chars(weight, weight + sizeof weight, k.weight, std::chars_format::fixed, 6).ptr;
        entries += "<keywords>" + k.text + "</keywords><weight>" + std::string(weight, end) + "</weight>";
        if (!terms) {
          EXPECT_FALSE(k.term);
        }
        saw_term |= k.term;
      }
      if (!s.keyword_block.empty()) {
        EXPECT_EQ(s.keyword_block.substr(s.keyword_block.size() - entries.size()), entries);
      }
      std::string abstract;
      uint32_t previous = 0;
      for (const api::AbstractSentence& sentence : s.abstract) {
        if (!abstract.empty()) {
          EXPECT_GT(sentence.index, previous);
        }
        previous = sentence.index;
        abstract += sentence.text;
      }
      if (s.abstract_block.empty()) {
        EXPECT_TRUE(s.abstract.empty());
      } else {
        EXPECT_EQ(s.abstract_block.substr(s.abstract_block.size() - abstract.size()), abstract);
      }
      const std::string title = s.title.value_or("");
      EXPECT_EQ(s.title_block.substr(s.title_block.size() - title.size()), title);
      if (name.ends_with(".txt")) {
        EXPECT_FALSE(s.title.has_value());
      }
    }
  }
  EXPECT_TRUE(saw_term) << "no golden document formed a term";
}

// Four threads, each with its own summarizer on the one model, summarize
// every golden document in their own order: the same summaries as one
// summarizer doing them in turn. (Run under ThreadSanitizer by scripts/tsan.sh.)
using ConcurrencySummarizerApi = SummarizerApi;
TEST_F(ConcurrencySummarizerApi, SummariesOnOneModelMatchSequentialOnes) {
  const std::vector<std::string> names = GoldenDocuments();
  std::vector<std::string> want;
  {
    api::Summarizer summarizer(model_);
    for (const std::string& name : names) want.push_back(Summarize(summarizer, name, true).FileBytes());
  }
  constexpr int kThreads = 4;
  std::vector<std::future<std::vector<std::string>>> runs;
  for (int t = 0; t < kThreads; ++t) {
    runs.push_back(std::async(std::launch::async, [&, t] {
      api::Summarizer summarizer(model_);
      std::vector<std::string> got(names.size());
      for (size_t k = 0; k < names.size(); ++k) {
        const size_t i = (k + static_cast<size_t>(t) * 7) % names.size();
        api::Summary summary;
        if (summarizer.Summarize(ReadBytes(GoldenPath(names[i])), TypeOf(names[i]), {}, &summary).ok()) {
          got[i] = summary.FileBytes();
        }
      }
      return got;
    }));
  }
  for (auto& run : runs) {
    const std::vector<std::string> got = run.get();
    for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(want[i] == got[i]) << names[i];
  }
}

// A document with a sentence never gets an empty abstract in the default
// mode: the best sentence stands in, cut with "…" when it is 800 bytes or
// more. The design's mode keeps its empty abstracts.
TEST_F(SummarizerApi, DefaultModeAbstractsAreNeverEmpty) {
  const std::string renmin = "\xCE\xD2\xC3\xC7\xB5\xC4\xC8\xCB\xC3\xF1";  // 我们的人民
  std::string long_sentence;
  while (long_sentence.size() < 900) long_sentence += renmin;
  struct Case {
    const char* what;
    std::string text;
    size_t want_bytes;  // of the default mode's one sentence
  };
  const Case cases[] = {
      {"one short sentence", renmin + "\xA1\xA3", 12},
      {"Latin", "Hello world.", 12},
      {"one long sentence", long_sentence + "\xA1\xA3", 402},
  };
  api::Summarizer summarizer(model_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    api::Summary design, summary;
    ASSERT_TRUE(summarizer.Summarize(c.text, api::DocumentType::kText, {.design = true}, &design).ok());
    ASSERT_TRUE(summarizer.Summarize(c.text, api::DocumentType::kText, {}, &summary).ok());
    EXPECT_TRUE(design.abstract.empty());
    ASSERT_EQ(summary.abstract.size(), 1u);
    const std::string& got = summary.abstract[0].text;
    EXPECT_EQ(got.size(), c.want_bytes);
    EXPECT_EQ(summary.abstract_block.substr(summary.abstract_block.size() - got.size()), got);
    if (c.want_bytes > 400) {
      EXPECT_EQ(got.substr(got.size() - 2), "\xA1\xAD");
      EXPECT_EQ(got.substr(0, 400), c.text.substr(0, 400));
    }
  }
}

// English key phrases come in the default mode only, each standing for its
// words: no two keywords share a word. The design mode keeps single words.
TEST_F(SummarizerApi, EnglishPhrasesOnlyInTheDefaultMode) {
  const std::string text =
      "Session recommendation with graph neural networks. Session recommendation predicts the next item "
      "from a short session. We learn item embeddings with graph neural networks, and an attention layer "
      "combines the session preference with the last click. The attention layer and the graph neural "
      "networks both improve session recommendation on e-commerce logs.";
  auto words_of = [](const std::string& keyword) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : keyword + " ") {
      if (c == ' ' || c == '-') {
        if (!word.empty()) words.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    return words;
  };
  api::Summarizer summarizer(model_);
  api::Summary design, summary;
  ASSERT_TRUE(summarizer.Summarize(text, api::DocumentType::kText, {.design = true}, &design).ok());
  ASSERT_TRUE(summarizer.Summarize(text, api::DocumentType::kText, {}, &summary).ok());
  for (const api::Keyword& k : design.keywords) {
    EXPECT_FALSE(k.term) << k.text;
    EXPECT_EQ(words_of(k.text).size(), 1u) << k.text;
  }
  std::map<std::string, std::string> owner;  // each word, and the keyword it stands in
  bool saw_phrase = false;
  for (const api::Keyword& k : summary.keywords) {
    const std::vector<std::string> words = words_of(k.text);
    saw_phrase |= k.term && words.size() > 1;
    for (const std::string& word : words) {
      const auto [it, added] = owner.emplace(word, k.text);
      EXPECT_TRUE(added) << "\"" << word << "\" in both \"" << it->second << "\" and \"" << k.text << "\"";
    }
  }
  EXPECT_TRUE(saw_phrase);
  EXPECT_NE(std::find_if(summary.keywords.begin(), summary.keywords.end(),
                         [](const api::Keyword& k) { return k.text == "graph neural networks"; }),
            summary.keywords.end());
}

TEST(SummarizerApiLoad, FailuresComeBackWithAReason) {
  struct Case {
    const char* what;
    std::vector<const char*> files;  // golden data files in the folder
    api::StatusCode want;
  };
  const Case cases[] = {
      {"no data files", {}, api::StatusCode::kNotFound},
      {"no stop words", {"DoZezu.dic", "lexical.ctx", "Modify.txt"}, api::StatusCode::kNotFound},
      {"no tag statistics", {"DoZezu.dic", "Modify.txt", "StopWord.dic"}, api::StatusCode::kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDrive drive;
    for (const char* name : c.files) drive.CopyData(fixture::GoldenData(name), name);
    std::shared_ptr<const api::Model> model;
    const api::Status status = api::Model::Load(drive.DataFolder(), &model);
    EXPECT_EQ(status.code(), c.want) << status.ToString();
    EXPECT_FALSE(status.message().empty());
    EXPECT_EQ(model, nullptr);
  }
  std::shared_ptr<const api::Model> model;
  EXPECT_EQ(api::Model::Load("/nonexistent/quillet-data", &model).code(), api::StatusCode::kNotFound);
}

// A document handed over (read in place, then freed), viewed (copied first)
// or given as a C string gives one summary; the handed-over string is left
// empty. Bytes after a 0 are not read either way.
TEST_F(SummarizerApi, HandedOverViewedAndCStringDocumentsAgree) {
  api::Summarizer summarizer(model_);
  std::vector<std::string> documents;
  for (const std::string& name : GoldenDocuments()) {
    if (name.ends_with(".txt")) documents.push_back(ReadBytes(GoldenPath(name)));
  }
  ASSERT_FALSE(documents.empty());
  documents.push_back(documents.front() + std::string(1, '\0') + "tail after a zero byte");
  documents.push_back("");
  for (const std::string& document : documents) {
    api::Summary viewed, handed, from_c_string;
    ASSERT_TRUE(summarizer.Summarize(std::string_view(document), api::DocumentType::kText, {}, &viewed).ok());
    std::string copy = document;
    ASSERT_TRUE(summarizer.Summarize(std::move(copy), api::DocumentType::kText, {}, &handed).ok());
    EXPECT_TRUE(copy.empty());
    ASSERT_TRUE(summarizer.Summarize(document.c_str(), api::DocumentType::kText, {}, &from_c_string).ok());
    EXPECT_EQ(handed.FileBytes(), viewed.FileBytes());
    EXPECT_EQ(from_c_string.FileBytes(), viewed.FileBytes());
  }
  api::Summary empty, from_null;
  ASSERT_TRUE(summarizer.Summarize(std::string_view(), api::DocumentType::kText, {}, &empty).ok());
  ASSERT_TRUE(summarizer.Summarize(static_cast<const char*>(nullptr), api::DocumentType::kText, {}, &from_null).ok());
  EXPECT_EQ(from_null.FileBytes(), empty.FileBytes());
}

TEST_F(SummarizerApi, AnUnknownDocumentTypeIsRefused) {
  api::Summarizer summarizer(model_);
  api::Summary summary;
  EXPECT_EQ(summarizer.Summarize("text", static_cast<api::DocumentType>(7), {}, &summary).code(),
            api::StatusCode::kInvalidArgument);
}

}  // namespace
}  // namespace quillet
