// Running out of memory at every allocation in turn: the C++ API reports it
// as a status and stays usable, and the dictionary and result list never keep
// a half-made entry (the C exports go on with what they hold). A binary of
// its own: it replaces the allocation functions of the whole program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "lexora/analyzer.h"
#include "lexora/dictionary.h"
#include "lexora/model.h"
#include "lexora/result_list.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace {

// The allocation that fails: the n-th from the moment it is set (0: none).
int g_fail_in = 0;

void* Allocate(std::size_t size) {
  if (g_fail_in > 0 && --g_fail_in == 0) return nullptr;
  return std::malloc(size > 0 ? size : 1);
}

}  // namespace

// The whole family of replaceable allocation functions works on malloc and
// free (so that every new meets its own delete), which g++ takes for a
// mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace quillet {
namespace {

// Fails the n-th allocation of its scope.
class FailingAllocation {
 public:
  explicit FailingAllocation(int n) { g_fail_in = n; }
  ~FailingAllocation() { g_fail_in = 0; }
  // Whether the failure has happened (or the scope made fewer allocations).
  static bool Spent() { return g_fail_in == 0; }
};

const std::string kRen = "\xC8\xCB";        // 人
const std::string kRenMin = "\xC8\xCB\xC3\xF1";  // 人民

TEST(OutOfMemoryTest, AnAdditionIsWholeOrAbsent) {
  testing::TempDrive drive;
  drive.WriteData("DoZezu.dic", testing::DictionaryBytes({{kRen, "n", 5, 50}}));
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    LexDictionary dictionary;
    ASSERT_TRUE(dictionary.Load(drive.DataFolder() + "DoZezu.dic"));
    bool thrown = false;
    {
      FailingAllocation fail(n);
      try {
        dictionary.Add(kRenMin.c_str(), MakeTag('n'), 3, 30);
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
    }
    const WordEntry* entry = dictionary.Find(kRenMin.c_str(), kAnyTag);
    if (thrown) {
      EXPECT_EQ(entry, nullptr);
      EXPECT_EQ(dictionary.Add(kRenMin.c_str(), MakeTag('n'), 3, 30), AddResult::kAdded);
      entry = dictionary.Find(kRenMin.c_str(), kAnyTag);
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->doc_freq, 30);
  }
}

TEST(OutOfMemoryTest, AResultRecordIsWholeOrAbsent) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    ResultList results;
    {
      FailingAllocation fail(n);
      try {
        results.Append("abc", MakeTag('n'), 7);
      } catch (const std::bad_alloc&) {
      }
    }
    for (size_t i = 0; i < results.size(); ++i) EXPECT_STREQ(results.text(i), "abc");
  }
}

// All tokens as "word/tag=value@offset", joined by " ".
std::string Joined(const std::vector<lexora::Token>& tokens) {
  std::string out;
  for (const lexora::Token& t : tokens) {
    out += std::string(t.word) + "/" + std::string(t.tag) + "=" + std::to_string(t.value) + "@" +
           std::to_string(t.offset) + " ";
  }
  return out;
}

TEST(OutOfMemoryTest, TheApiReportsItAndStaysUsable) {
  testing::TempDrive drive;
  for (const char* name : {"DoZezu.dic", "Modify.txt", "lexical.ctx"}) {
    drive.CopyData(testing::GoldenDir() + "/data/" + name, name);
  }
  const std::vector<std::string> entries = {"\xF6\xCE\xF6\xCF\t50 7 nz"};
  const std::string folder = drive.DataFolder();
  std::unique_ptr<lexora::Model> model;
  int loads = 0;
  for (int n = 1;; ++n) {
    lexora::Status status;
    {
      FailingAllocation fail(n);
      status = lexora::Model::Load(folder, entries, &model);
      if (!FailingAllocation::Spent()) break;
    }
    ++loads;
    if (status.ok()) break;  // the failure hit after the model was made
    ASSERT_EQ(status.code(), lexora::StatusCode::kOutOfMemory) << n << ": " << status.ToString();
    ASSERT_EQ(model, nullptr);
  }
  EXPECT_GT(loads, 10);
  if (model == nullptr) {
    ASSERT_TRUE(lexora::Model::Load(folder, entries, &model).ok());
  }

  std::string text = "Windows \xCE\xD2\xC3\xC7\xB5\xC4\xC8\xCB\xC3\xF1\xA3\xAC 1998\xC4\xEA 3.5";
  for (int i = 0; i < 50; ++i) text += "\xF6\xCE\xF6\xCF\xBF\xB4\xBF\xB4\xCA\xE9 ";
  std::string want;
  {
    lexora::Analyzer fresh(*model);
    std::vector<lexora::Token> tokens;
    ASSERT_TRUE(fresh.Analyse(text, &tokens).ok());
    want = Joined(tokens);
  }
  // Failures while a fresh analyzer makes its working state, then within its
  // first run (whose buffers grow); after each the analyzer works.
  int failures = 0;
  for (int n = 1;; ++n) {
    lexora::Analyzer analyzer(*model);
    std::vector<lexora::Token> tokens;
    lexora::Status status;
    {
      FailingAllocation fail(n);
      status = analyzer.Analyse(text, &tokens);
      if (!FailingAllocation::Spent()) break;
    }
    if (!status.ok()) {
      ++failures;
      ASSERT_EQ(status.code(), lexora::StatusCode::kOutOfMemory) << n;
      EXPECT_TRUE(tokens.empty());
    }
    ASSERT_TRUE(analyzer.Analyse(text, &tokens).ok());
    ASSERT_EQ(Joined(tokens), want) << n;
  }
  EXPECT_GT(failures, 20);
}

}  // namespace
}  // namespace quillet
