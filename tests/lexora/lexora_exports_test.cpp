// The library as a client sees it: its dynamic symbols, the life cycle of the
// engine, and the capacities of a Run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lexora/lexora.h"
#include "tests/support/data_files.h"
#include "tests/lexora/golden_cases.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using testing::DictWord;
using testing::TempDrive;

// The dynamic symbols the library defines: the four C functions, and the C++
// API, every symbol of which lies in namespace lexora (nothing of the
// internals, nothing of the standard library's instantiations).
TEST(LexoraExportsTest, ExportsTheCFunctionsAndTheCppApiOnly) {
  const std::string command =
      std::string("nm -D --defined-only --demangle '") + LEXORA_LIBRARY_PATH + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> c_symbols;
  std::set<std::string> cpp_functions;  // names without their parameters
  char line[2048];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    char address[64], type[8];
    int name_at = 0;
    if (std::sscanf(line, "%63s %7s %n", address, type, &name_at) != 2) continue;
    std::string name(line + name_at);
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    if (name.find("::") == std::string::npos) {
      c_symbols.insert(name);
      continue;
    }
    EXPECT_EQ(name.rfind("lexora::", 0), 0u) << name;
    cpp_functions.insert(name.substr(0, name.find('(')));
  }
  EXPECT_EQ(c_symbols, (std::set<std::string>{"GetNextRet", "Init", "Run", "UnInit"}));
  for (const char* needed : {"lexora::Model::Load", "lexora::Model::~Model",
                             "lexora::Analyzer::Analyzer", "lexora::Analyzer::Analyse",
                             "lexora::Analyzer::~Analyzer"}) {
    EXPECT_EQ(cpp_functions.count(needed), 1u) << needed;
  }
}

// All results of the last Run as "word/tag", joined by " ".
std::string Results() {
  std::string out;
  int16_t tag = 0;
  int32_t value = 0;
  while (const char* item = GetNextRet(&tag, &value)) {
    if (!out.empty()) out += ' ';
    out += item;
  }
  return out;
}

// Runs a text that sits at the very end of its own allocation, so that a scan
// past its terminator shows under the address sanitizer.
std::string RunExact(const std::string& text) {
  std::unique_ptr<char[]> exact(new char[text.size() + 1]);
  std::memcpy(exact.get(), text.c_str(), text.size() + 1);
  ::Run(exact.get());
  return Results();
}

class LexoraLifecycleTest : public ::testing::Test {
 protected:
  void TearDown() override { UnInit(); }
  TempDrive drive_;
};

TEST_F(LexoraLifecycleTest, CallsOutsideTheirOrderDoNothing) {
  int16_t tag = 7;
  int32_t value = 9;
  UnInit();
  ::Run("abc");
  EXPECT_EQ(GetNextRet(&tag, &value), nullptr);  // no engine
  Init();
  EXPECT_EQ(GetNextRet(&tag, &value), nullptr);  // no Run yet
  EXPECT_EQ(tag, 7);
  EXPECT_EQ(value, 9);

  ::Run("abc def");
  ASSERT_STREQ(GetNextRet(&tag, &value), "abc/nx");
  EXPECT_EQ(tag, 0x6E78);
  ::Run(nullptr);  // neither changes the results nor the cursor
  ::Run("");
  const char* last = GetNextRet(&tag, &value);
  ASSERT_STREQ(last, "def/nx");
  EXPECT_EQ(GetNextRet(&tag, &value), nullptr);
  EXPECT_EQ(GetNextRet(&tag, &value), nullptr);
  ::Run("xyz");  // frees the old records; the returned string stays readable
  EXPECT_STREQ(last, "def/nx");
  EXPECT_EQ(Results(), "xyz/nx");
  UnInit();
  UnInit();
  EXPECT_EQ(GetNextRet(&tag, &value), nullptr);
}

TEST_F(LexoraLifecycleTest, DataFilesAreReadOnceByTheFirstInit) {
  const std::string ren = "\xC8\xCB";  // 人
  drive_.WriteData("DoZezu.dic", testing::DictionaryBytes({{ren, "n", 5, 50}}));
  Init();
  drive_.WriteData("DoZezu.dic", testing::DictionaryBytes({{ren, "v", 5, 60}}));
  Init();
  ::Run(ren.c_str());
  int16_t tag = 0;
  int32_t value = 0;
  ASSERT_STREQ(GetNextRet(&tag, &value), (ren + "/n").c_str());
  EXPECT_EQ(value, 50);
  UnInit();
  Init();
  EXPECT_EQ(RunExact(ren), ren + "/v");
}

TEST_F(LexoraLifecycleTest, TextsAtTheEdges) {
  Init();  // no data files
  struct Case {
    std::string text, want;
  };
  const std::string zhong = "\xD6\xD0";
  const Case cases[] = {
      {"ABC", "abc/nx"},                       // "nx" words are lowercased
      {"x\xD6", "x/nx \xD6/"},                // a lone lead byte at the end is a character
      {"x\xA1", "x/nx"},                      // ... and this one is white space
      {zhong + "\xA3\xAC", zhong + "/ \xA3\xAC/w"},
      {"\xA3\xAC", "\xA3\xAC/w"},
      {"  \xA1\xA1 ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RunExact(c.text), c.want);
  }
}

TEST_F(LexoraLifecycleTest, LongPiecesAndLongWordsLoseNothing) {
  Init();
  // 2600 one-atom words without a delimiter: cut into several pieces.
  std::string text;
  for (int i = 0; i < 1300; ++i) text += "a1";
  ::Run(text.c_str());
  int count = 0;
  int16_t tag = 0;
  int32_t value = 0;
  while (const char* item = GetNextRet(&tag, &value)) {
    EXPECT_STREQ(item, count % 2 == 0 ? "a/nx" : "1/m") << count;
    ++count;
  }
  EXPECT_EQ(count, 2600);

  // A run of 300 letters is two atoms; the result string holds at most 236
  // bytes of a word before "/nx".
  const std::string letters(300, 'q');
  ::Run(letters.c_str());
  const char* first = GetNextRet(&tag, &value);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first), std::string(236, 'q') + "/nx");
  EXPECT_STREQ(GetNextRet(&tag, &value), (std::string(61, 'q') + "/nx").c_str());
}

// ASCII letters lowered, stepping over double-byte characters.
std::string Lowered(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    if (static_cast<unsigned char>(out[i]) >= 0x80 && i + 1 < out.size()) {
      ++i;
    } else if (out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
  }
  return out;
}

// The text without its white space (line feed, carriage return, space, the
// ideographic space, and a lone A1 lead byte at the end).
std::string WithoutWhiteSpace(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const bool wide = static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size();
    const std::string ch = text.substr(i, wide ? 2 : 1);
    i += ch.size();
    if (ch != "\n" && ch != "\r" && ch != " " && ch != "\xA1\xA1" && ch != "\xA1") out += ch;
  }
  return out;
}

// Every character of a text comes out once, in order, whatever the text:
// pieces cut at delimiters and at the atom capacity lose and repeat nothing.
TEST_F(LexoraLifecycleTest, EveryCharacterComesOutOnceInOrder) {
  const std::string data = testing::GoldenDir() + "/data/";
  for (const char* name : {"DoZezu.dic", "Modify.txt", "lexical.ctx"}) drive_.CopyData(data + name, name);
  Init();
  std::mt19937 random(2026);
  for (int round = 0; round < 400; ++round) {
    const std::string text = testing::RandomAnalyzerText(random, round, 60, 1500);
    SCOPED_TRACE(text);
    ::Run(text.c_str());
    std::string words;
    int16_t tag = 0;
    int32_t value = 0;
    while (const char* item = GetNextRet(&tag, &value)) {
      const std::string s(item);
      ASSERT_LT(s.size(), 240u);
      const size_t slash = s.rfind('/');
      ASSERT_NE(slash, std::string::npos);
      words += s.substr(0, slash);
    }
    EXPECT_EQ(Lowered(words), Lowered(WithoutWhiteSpace(text)));
  }
}

}  // namespace
}  // namespace quillet
