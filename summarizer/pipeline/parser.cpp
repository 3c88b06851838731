#include "summarizer/pipeline/parser.h"

#include <cstdio>
#include <string>

#include "platform/drive_path.h"

namespace quillet {
namespace {

constexpr double kAbstractRatio = 0.15;
constexpr int32_t kAbstractMaxLength = 400;
constexpr int32_t kAbstractMinLength = 300;

constexpr const char* kInputPath = "c:\\MyHtmlFile.htm";

// Candidates, then admitted and weighted keywords, in the order the later
// stages rely on (tags are split before anything reads them).
void FindKeywords(CReadFile& doc) {
  doc.Words().CollectWords(&doc.Keywords1(), 0);
  doc.Keywords1().BuildTerms(&doc.Words());
  doc.Keywords2().SetMinimumCount(doc.Keywords1().MinimumCount());
  doc.Words().CollectAccepted(&doc.Keywords2());
}

}  // namespace

void SummarizeDocument(CReadFile& doc, const char* input_path, const char* output_path,
                       const char* stopword_path, DocType type) {
  doc.StopWords().Load(stopword_path);
  std::FILE* out = output_path != nullptr ? std::fopen(output_path, "w+b") : nullptr;
  if (input_path != nullptr) doc.ReadFile(input_path, type);
  FindKeywords(doc);
  // The keyword block goes first: ranking changes the weights the abstract reads.
  doc.Keywords2().WriteKeywords(out, input_path);
  doc.Sentences().WriteAbstract(out, kAbstractRatio, kAbstractMaxLength, kAbstractMinLength,
                                doc.Title());
  doc.ClearDocument();
  if (out != nullptr) std::fclose(out);
}

void Parser() {
  const std::string input = MapPath(kInputPath);
  const std::string output = DataFolder() + "summary.txt";
  const std::string stop_words = DataFolder() + "StopWord.dic";
  CReadFile doc;
  SummarizeDocument(doc, input.c_str(), output.c_str(), stop_words.c_str());
}

}  // namespace quillet
