// The summarization pipeline: one document in, one summary file out.
#ifndef QUILLET_SUMMARIZER_PIPELINE_PARSER_H_
#define QUILLET_SUMMARIZER_PIPELINE_PARSER_H_

#include "summarizer/reading/doc_type.h"
#include "summarizer/reading/read_file.h"

namespace quillet {

// Summarizes one document with an already built pipeline object: loads the
// stop words from `stopword_path`, creates or truncates `output_path`, reads
// `input_path` (as `type` says), writes the keyword, title and abstract blocks
// and clears the document, leaving `doc` ready for the next one. Every failure
// is silent: an unreadable input gives a summary without keywords, and an
// output that cannot be created is simply not written.
void SummarizeDocument(CReadFile& doc, const char* input_path, const char* output_path,
                       const char* stopword_path, DocType type = DocType::kByExtension);

// The Parser operation: builds a pipeline object, summarizes the fixed input
// "c:\MyHtmlFile.htm" into "c:\Program files\Kovado\Kovado toolbar\data
// summary.txt" (paths mapped onto the drive root), and destroys the object.
void Parser();

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_PIPELINE_PARSER_H_
