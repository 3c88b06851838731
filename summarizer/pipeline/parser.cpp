#include "summarizer/pipeline/parser.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/drive_path.h"
#include "platform/release_pages.h"

namespace quillet {
namespace {

constexpr const char* kInputPath = "c:\\MyHtmlFile.htm";
// From this many sentences on, memory that the rest of the summary does not
// need goes back as soon as it can: the analyzer's working state after the
// reading, and the free pages that the term search leaves inside the heap
// (each up to a twentieth of the memory of a 50 MB document).
constexpr size_t kSentencesToRelease = size_t{1} << 16;

// Candidates, then admitted and weighted keywords, in the order the later
// stages rely on (tags are split before anything reads them).
void FindKeywords(CReadFile& doc, bool default_mode) {
  doc.Words().TrimSentenceLists();
  doc.Words().CollectWords(&doc.Keywords1(), 0);
  doc.Keywords1().BuildTerms(&doc.Words());
  // The search decodes the sentence list of each head word and drops it.
  if (doc.Sentences().Size() >= kSentencesToRelease) ReleaseFreeHeap();
  doc.Keywords2().SetMinimumCount(doc.Keywords1().MinimumCount());
  doc.Words().CollectAccepted(&doc.Keywords2());
  if (default_mode) doc.Keywords2().AddPhrases(&doc.Words(), doc.Sentences());
}

// The blocks of the document just read. The keyword block goes first: ranking
// changes the weights the abstract reads. Without bytes there is no keyword
// block and no ranking.
void MakeSummary(CReadFile& doc, bool document_has_bytes, bool default_mode, const AbstractLength& length,
                 api::Summary* summary) {
  FindKeywords(doc, default_mode);
  if (document_has_bytes) doc.Keywords2().AppendKeywordBlock(&summary->keyword_block, &summary->keywords);
  if (doc.Title() != nullptr) {
    summary->title = doc.Title();
    summary->display_title = doc.DisplayTitle();
  }
  doc.Sentences().MakeAbstract(length.ratio, length.max_length, length.min_length, doc.Title(),
                               &summary->title_block, &summary->abstract_block, &summary->abstract,
                               default_mode);
}

}  // namespace

void SummarizeBytes(CReadFile& doc, std::string bytes, DocType type, SummaryMode mode,
                    api::Summary* summary, const AbstractLength& length) {
  *summary = api::Summary();
  const bool has_bytes = !bytes.empty();
  if (has_bytes) {
    // The readers write into the text (its terminator included); they stop at its first 0.
    doc.SetSpaceAfterReference(mode == SummaryMode::kDefault);
    doc.ReadDocument(bytes.data(), type, /*release_read=*/true);
    std::string().swap(bytes);  // the sentences hold what the summary needs
    if (doc.Sentences().Size() >= kSentencesToRelease) doc.Segmenter().ReleaseWorkingMemory();
  }
  doc.Keywords1().SetTermSearch(mode == SummaryMode::kDefault);
  const bool default_mode = mode == SummaryMode::kDefault;
  MakeSummary(doc, has_bytes, default_mode, default_mode ? length : AbstractLength{}, summary);
  doc.ClearDocument();
}

void SummarizeDocument(CReadFile& doc, const char* input_path, const char* output_path,
                       const char* stopword_path, DocType type) {
  doc.StopWords().Load(stopword_path);
  std::FILE* out = output_path != nullptr ? std::fopen(output_path, "w+b") : nullptr;
  if (input_path != nullptr) doc.ReadFile(input_path, type);
  if (out != nullptr) {
    api::Summary summary;
    MakeSummary(doc, DocumentHasBytes(input_path), /*default_mode=*/false, AbstractLength{}, &summary);
    for (const std::string* block : {&summary.keyword_block, &summary.title_block, &summary.abstract_block}) {
      std::fwrite(block->data(), 1, block->size(), out);
    }
  }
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
