// The summarization pipeline: one document in, one summary out.
#ifndef QUILLET_SUMMARIZER_PIPELINE_PARSER_H_
#define QUILLET_SUMMARIZER_PIPELINE_PARSER_H_

#include <string>

#include "quillet/summary.h"
#include "summarizer/reading/doc_type.h"
#include "summarizer/reading/read_file.h"

namespace quillet {

// The abstract's length: a share of the sentences, and bytes.
inline constexpr double kAbstractRatio = 0.15;
inline constexpr int32_t kAbstractMaxLength = 400;
inline constexpr int32_t kAbstractMinLength = 300;

// The abstract's length as the selection reads it: candidates within a share
// of the sentences and max_length bytes, topped up to min_length bytes. The
// design's by default; the design mode always uses the design's.
struct AbstractLength {
  double ratio = kAbstractRatio;
  int32_t max_length = kAbstractMaxLength;
  int32_t min_length = kAbstractMinLength;
};

// What a summary gives. kDesign: the design's own keywords, title and
// abstract, the summary file Parser() writes. kDefault: multi-word terms,
// English key phrases in place of their words, and
// an abstract that is never empty while the document has a sentence.
enum class SummaryMode { kDesign, kDefault };

// Summarizes the document `bytes` (GBK; reading stops at a 0 byte; read in
// place, its read part given back as reading goes, and freed once read) as
// HTML or plain text (`type` kHtml or kText) in `mode` with an already built
// pipeline object whose stop words are in place, fills *summary (emptied first; the
// abstract as `length` says in kDefault, the design's length in kDesign), and
// clears the document, leaving `doc` ready for the next one. An empty
// document gives no keyword block, as an empty file does.
// Throws std::bad_alloc when memory runs out; `doc` must then be cleared
// (ClearDocument) or dropped before it is used again.
void SummarizeBytes(CReadFile& doc, std::string bytes, DocType type, SummaryMode mode,
                    api::Summary* summary, const AbstractLength& length = {});

// Summarizes one document file with an already built pipeline object: loads the
// stop words from `stopword_path`, creates or truncates `output_path`, reads
// `input_path` (as `type` says), writes the keyword, title and abstract blocks
// and clears the document, leaving `doc` ready for the next one (keywords as
// the term-search switch of doc.Keywords1() says). Every failure
// is silent: an unreadable input gives a summary without keywords, and an
// output that cannot be created is simply not written.
void SummarizeDocument(CReadFile& doc, const char* input_path, const char* output_path,
                       const char* stopword_path, DocType type = DocType::kByExtension);

// The Parser operation: builds a pipeline object, summarizes the fixed input
// "c:\MyHtmlFile.htm" into "summary.txt" of the data folder (paths mapped
// onto the drive root), and destroys the object.
void Parser();

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_PIPELINE_PARSER_H_
