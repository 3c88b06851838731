// The tool end to end on small sources, with its output loaded by the real
// analyzer (through the library's exports) and the real stop-word list.
#include <gtest/gtest.h>

#include <iconv.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "summarizer/words/stop_words.h"
#include "lexora/dictionary.h"
#include "lexora/lexora.h"
#include "lexora/tag_context_model.h"
#include "tests/support/temp_drive.h"
#include "tools/datatool/builder.h"
#include "tools/datatool/dictionary_file.h"
#include "tools/datatool/doc_freq.h"
#include "tools/datatool/gbk_converter.h"
#include "tools/datatool/tag_map.h"

namespace quillet::datatool {
namespace {

constexpr const char* kDictionary =
    "中国 1000 ns\n人民 800 n\n发展 600 vn\n很 500 d\n好 400 a\n的 2000 uj\n"
    "李明 10 nrt\n张三丰 4 nrfg\nAT&T 3 nz\n"
    "c++ 3 nz\n"          // no bucket: second byte is a sign
    "\xF0\x9F\x98\x80 5 x\n"  // GBK cannot hold it
    "你，好 3 l\n"        // holds a comma, where the analyzer cuts
    "天气 50 n\n";
constexpr const char* kIdf = "中国 3.0\n人民 4.0\n发展 5.0\n";
constexpr const char* kStart = "P={('B', 'ns'): -1.0, ('B', 'n'): -1.2, ('S', 'd'): -2.0}";
constexpr const char* kTransition =
    "P={('E', 'ns'): {('B', 'n'): -0.5, ('S', 'd'): -1.0},\n"
    " ('E', 'n'): {('S', 'd'): -0.3, ('B', 'vn'): -1.5},\n ('S', 'd'): {('S', 'a'): -0.1}}";
constexpr const char* kEnglish =
    R"([{"word": "The", "count": 1000}, {"word": "I", "count": 900},
        {"word": "computers", "count": 50}, {"word": "computing", "count": 30},
        {"word": "don't", "count": 10}, {"word": "window", "count": 20}])";
constexpr const char* kStopWords =
    R"({"zh": ["的", "了"], "en": ["was", "the", "computer", "don't"]})";

class SourceFolder {
 public:
  SourceFolder() {
    char name[] = "/tmp/datatool-sources-XXXXXX";
    root_ = mkdtemp(name);
    Write("dict.txt", kDictionary);
    Write("idf.txt", kIdf);
    Write("prob_start.py", kStart);
    Write("prob_trans.py", kTransition);
    Write("english.json", kEnglish);
    Write("stop.json", kStopWords);
  }
  ~SourceFolder() { std::filesystem::remove_all(root_); }
  SourcePaths Paths() const {
    return {root_ + "/dict.txt",     root_ + "/idf.txt",      root_ + "/prob_start.py",
            root_ + "/prob_trans.py", root_ + "/english.json", root_ + "/stop.json"};
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(root_ + "/" + name, std::ios::binary) << text;
  }

 private:
  std::string root_;
};

std::string Gbk(const std::string& utf8) {
  GbkConverter converter;
  std::string gbk;
  EXPECT_TRUE(converter.Convert(utf8, &gbk));
  return gbk;
}

std::string Utf8(const std::string& gbk) {
  std::string out;
  iconv_t cd = iconv_open("UTF-8", "GBK");
  std::string buffer(gbk.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(gbk.data());
  size_t in_left = gbk.size();
  char* o = buffer.data();
  size_t out_left = buffer.size();
  iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  return buffer.substr(0, buffer.size() - out_left);
}

// Every result of one Run as "word/tag:value", in UTF-8.
std::string Analyse(const std::string& utf8) {
  Run(Gbk(utf8).c_str());
  std::string out;
  int16_t tag = 0;
  int32_t value = 0;
  while (const char* item = GetNextRet(&tag, &value)) {
    if (!out.empty()) out += " ";
    out += Utf8(item) + ":" + std::to_string(value);
  }
  return out;
}

TEST(DataToolTest, SameSourcesGiveTheSameBytesAndAnHonestReport) {
  SourceFolder sources;
  DataFiles first, second;
  BuildReport report, again;
  ASSERT_TRUE(BuildDataFiles(sources.Paths(), &first, &report).ok());
  ASSERT_TRUE(BuildDataFiles(sources.Paths(), &second, &again).ok());
  EXPECT_EQ(first.dictionary, second.dictionary);
  EXPECT_EQ(first.statistics, second.statistics);
  EXPECT_EQ(first.additions, second.additions);
  EXPECT_EQ(first.stop_words, second.stop_words);

  EXPECT_EQ(report.source_words, 13u);
  EXPECT_EQ(report.chinese_entries, 10u);
  EXPECT_EQ(report.dropped["dictionary: a character GBK cannot hold"], 1u);
  EXPECT_EQ(report.dropped["dictionary: holds a character the analyzer cuts text at"], 1u);
  EXPECT_EQ(report.dropped["dictionary: first two bytes give no bucket (one byte, or a digit or sign)"], 1u);
  EXPECT_EQ(report.tags_mapped["nrt -> nr"], 1u);
  EXPECT_EQ(report.tags_mapped["nrfg -> nr"], 1u);
  EXPECT_EQ(report.english_stems, 3u);  // the, comput, window
}

// The files as the analyzer's own readers load them.
struct LoadedFiles {
  LexDictionary dictionary;
  TagContextModel model;
  std::string additions;

  explicit LoadedFiles(const DataFiles& files) : additions(files.additions) {
    const std::string dictionary_path = testing::TempPath("loaded-DoZezu.dic");
    const std::string model_path = testing::TempPath("loaded-lexical.ctx");
    std::ofstream(dictionary_path, std::ios::binary) << files.dictionary;
    std::ofstream(model_path, std::ios::binary) << files.statistics;
    EXPECT_TRUE(dictionary.Load(dictionary_path));
    EXPECT_TRUE(model.Load(model_path));
    std::filesystem::remove(dictionary_path);
    std::filesystem::remove(model_path);
  }
  int32_t Frequency(const std::string& utf8, const char* tag) const {
    return dictionary.Frequency(Gbk(utf8).c_str(), PackTag(tag));
  }
};

TEST(DataToolTest, FrequenciesAreTheSourceCountsCappedAtACostOfZero) {
  SourceFolder sources;
  // 的 counts more than the cap; the total of these counts is 3,003,368.
  sources.Write("dict.txt",
                "中国 1000 ns\n人民 800 n\n的 3000000 uj\n了 1500 ul\n天气 50 n\nc++ 18 nz\n");
  DataFiles files;
  BuildReport report;
  ASSERT_TRUE(BuildDataFiles(sources.Paths(), &files, &report).ok());
  EXPECT_EQ(report.capped_words, 1u);
  const LoadedFiles loaded(files);
  EXPECT_EQ(loaded.Frequency("中国", "ns"), 1000);
  EXPECT_EQ(loaded.Frequency("天气", "n"), 50);
  EXPECT_EQ(loaded.Frequency("的", "uj"), kMaxWordFrequency) << "ln(2079997) - ln(F + 1) stays >= 0";
  // English stems: their share of the 2010 English counts, times the
  // Chinese total (dropped words included, as their share was measured).
  EXPECT_EQ(loaded.Frequency("the", "nx"), std::llround(1000.0 / 2010 * 3003368));
  EXPECT_EQ(loaded.Frequency("comput", "nx"), std::llround(80.0 / 2010 * 3003368));
  EXPECT_NE(loaded.additions.find("\t" + std::to_string(kAdditionFrequency) + " "), std::string::npos);
  // The tag statistics take the counts before the cap: a tag's frequency is
  // the denominator of its words' probabilities.
  EXPECT_EQ(loaded.model.TagFrequency(0, PackTag("uj")), 3000000);
  // The begin marker: one count per ten Chinese words.
  EXPECT_EQ(loaded.model.TagFrequency(0, PackTag("bs")), (1000 + 800 + 3000000 + 1500 + 50) / 10);

  // A scale multiplies every count before the cap; the English ones follow.
  DataFiles halved;
  BuildReport halved_report;
  ASSERT_TRUE(BuildDataFiles(sources.Paths(), &halved, &halved_report, BuildOptions{0.5}).ok());
  const LoadedFiles half(halved);
  EXPECT_EQ(half.Frequency("中国", "ns"), 500);
  EXPECT_EQ(half.Frequency("the", "nx"), std::llround(0.5 * 1000.0 / 2010 * 3003368));
  EXPECT_EQ(half.Frequency("的", "uj"), 1500000);
  for (double bad : {0.0, -1.0, 11.0}) {
    EXPECT_FALSE(BuildDataFiles(sources.Paths(), &halved, &halved_report, BuildOptions{bad}).ok())
        << bad;
  }
}

TEST(DataToolTest, RefusesBrokenSourcesAndWritesNothing) {
  SourceFolder sources;
  sources.Write("dict.txt", "中国 many ns\n");
  DataFiles files;
  BuildReport report;
  const Status s = BuildDataFiles(sources.Paths(), &files, &report);
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("dict.txt:1"), std::string::npos) << s.message();
}

TEST(DataToolTest, TheAnalyzerAndTheStopWordListLoadTheOutput) {
  SourceFolder sources;
  DataFiles files;
  BuildReport report;
  ASSERT_TRUE(BuildDataFiles(sources.Paths(), &files, &report).ok());
  testing::TempDrive drive;
  drive.WriteData("DoZezu.dic", files.dictionary);
  drive.WriteData("lexical.ctx", files.statistics);
  drive.WriteData("Modify.txt", files.additions);
  drive.WriteData("StopWord.dic", files.stop_words);

  Init();
  // Words of the dictionary, mapped tags, docFreq from the idf table.
  const std::string fa = std::to_string(DocFreqForIdf(5.0, kChineseDocuments));
  EXPECT_EQ(Analyse("发展"), "发展/vn:" + fa);
  EXPECT_EQ(Analyse("中国"), "中国/ns:" + std::to_string(DocFreqForIdf(3.0, kChineseDocuments)));
  // A word the idf table lacks takes the table's median idf.
  EXPECT_EQ(Analyse("李明"), "李明/nr:" + std::to_string(DocFreqForIdf(4.0, kChineseDocuments)));
  // An addition of the shipped Modify.txt is a word.
  EXPECT_EQ(Analyse("区块链").substr(0, std::string("区块链/n:").size()), "区块链/n:");
  // English words find their stem's docFreq under nx.
  const std::string computers = Analyse("computers");
  const std::string computing = Analyse("computing");
  ASSERT_EQ(computers.rfind("computers/nx:", 0), 0u) << computers;
  ASSERT_EQ(computing.rfind("computing/nx:", 0), 0u) << computing;
  EXPECT_EQ(computers.substr(computers.find(':')), computing.substr(computing.find(':')));
  EXPECT_NE(computers.substr(computers.find(':')), ":0");
  UnInit();

  CStopWords stop_words;
  stop_words.Load((drive.DataFolder() + "StopWord.dic").c_str());
  EXPECT_TRUE(stop_words.IsStopWord("wa"));  // was, as its stem
  EXPECT_TRUE(stop_words.IsStopWord("the"));
  EXPECT_TRUE(stop_words.IsStopWord(Gbk("的").c_str()));
  EXPECT_TRUE(stop_words.IsStopWord(Gbk("了").c_str()));
  EXPECT_FALSE(stop_words.IsStopWord("comput"));  // a content word stays a keyword
  EXPECT_FALSE(stop_words.IsStopWord("was"));
}

}  // namespace
}  // namespace quillet::datatool
