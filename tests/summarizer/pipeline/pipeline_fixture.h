// Shared helpers of the pipeline and reader tests: a temporary drive with
// optional data files, a pipeline object built on it, and readers of files.
#ifndef QUILLET_TESTS_SUMMARIZER_PIPELINE_PIPELINE_FIXTURE_H_
#define QUILLET_TESTS_SUMMARIZER_PIPELINE_PIPELINE_FIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "summarizer/pipeline/parser.h"
#include "summarizer/words/all_words.h"
#include "summarizer/words/word.h"
#include "tests/support/temp_drive.h"

namespace quillet::fixture {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::string GoldenData(const std::string& name) {
  return testing::GoldenDir() + "/data/" + name;
}

// The golden documents (.htm, .txt) by name, sorted.
inline std::vector<std::string> GoldenDocuments() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(testing::GoldenDir() + "/pipeline", error)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".htm" || ext == ".txt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string GoldenPath(const std::string& name) { return testing::GoldenDir() + "/pipeline/" + name; }

// The summary file expected for a golden document.
inline std::string ExpectedSummary(const std::string& name) {
  return ReadBytes(GoldenPath(name.substr(0, name.rfind('.')) + ".summary"));
}

// Where two byte strings first differ, with some context, for the failure message.
inline std::string Difference(const std::string& want, const std::string& got) {
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  const size_t from = i > 40 ? i - 40 : 0;
  return "first difference at byte " + std::to_string(i) + " (sizes " + std::to_string(want.size()) +
         " and " + std::to_string(got.size()) + ")\nwant: ..." + want.substr(from, 120) +
         "\ngot:  ..." + got.substr(from, 120);
}

// Copies the golden data files (dictionary, statistics, additions, stop words)
// into the drive's data folder.
inline void CopyGoldenData(const testing::TempDrive& drive) {
  for (const char* name : {"DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"}) {
    drive.CopyData(GoldenData(name), name);
  }
}

// A pipeline object on a fresh drive. The drive is set up before the object
// is built, since building it loads the analyzer's data files.
class PipelineDoc {
 public:
  explicit PipelineDoc(bool golden_data = false) {
    if (golden_data) CopyGoldenData(drive_);
    doc_ = std::make_unique<CReadFile>();
  }
  CReadFile& doc() { return *doc_; }
  const testing::TempDrive& drive() const { return drive_; }

  // Reads a document from memory with the HTML or the plain-text reader.
  void ReadHtml(std::string text) { doc_->ReadHtml(text.data()); }
  void ReadText(std::string text) { doc_->ReadText(text.data()); }
  // ReadDocument, giving back what it has read as it goes when `release`.
  void ReadDocument(std::string text, DocType type, bool release) {
    doc_->ReadDocument(text.data(), type, release);
  }

  std::vector<std::string> Sentences() {
    std::vector<std::string> texts;
    for (const auto& sentence : doc_->Sentences().Sentences()) texts.emplace_back(sentence.Text());
    return texts;
  }

  // The word whose key is `key` ("bold/nx"), or null.
  CWord* FindWord(const std::string& key) { return Find(doc_->Words().Root(), key); }

 private:
  static CWord* Find(const CAllWords::Node* node, const std::string& key) {
    for (; node != nullptr;) {
      const int order = key.compare(node->word->Text());
      if (order == 0) return node->word;
      node = order < 0 ? node->left : node->right;
    }
    return nullptr;
  }

  testing::TempDrive drive_;
  std::unique_ptr<CReadFile> doc_;
};

}  // namespace quillet::fixture

#endif  // QUILLET_TESTS_SUMMARIZER_PIPELINE_PIPELINE_FIXTURE_H_
