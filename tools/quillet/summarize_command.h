// `quillet summarize FILE...`: summarizes each document and writes the
// summaries in input order, as a report for people, JSON Lines or the raw
// summary files. `quillet summarize --jsonl` summarizes JSON Lines records
// from standard input instead, one output line per record, as a stage of a
// pipeline (Hadoop Streaming, Spark's RDD.pipe).
#ifndef QUILLET_TOOLS_QUILLET_SUMMARIZE_COMMAND_H_
#define QUILLET_TOOLS_QUILLET_SUMMARIZE_COMMAND_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/summarizer.h"
#include "tools/quillet/document.h"
#include "tools/quillet/encoding.h"

namespace quillet::cli {

enum class SummaryFormat { kHuman, kJson, kRaw };

struct SummarizeOptions {
  std::vector<std::string> files;  // "-" is standard input
  std::string output;              // empty: standard output
  SummaryFormat format = SummaryFormat::kHuman;
  std::optional<DocKind> type;     // nullopt: by extension
  EncodingChoice encoding = EncodingChoice::kAuto;
  int jobs = 1;                    // threads
  bool terms = true;               // false: single-word keywords, Parser's summary file
  uint64_t max_input_bytes = kDefaultMaxInputBytes;  // a larger document fails
  bool jsonl = false;              // records from standard input; files stay empty
  // Keywords shown and the abstract's length, as api::SummarizeOptions has
  // them (checked there; the abstract's length only without --design).
  std::optional<uint32_t> top_k;
  std::optional<int32_t> abstract_bytes;
  std::optional<double> abstract_ratio;

  // What the summarizer is asked for.
  api::SummarizeOptions EngineOptions() const {
    return {.design = !terms, .top_k = top_k, .abstract_bytes = abstract_bytes, .abstract_ratio = abstract_ratio};
  }
};

// RETURNS: the exit status: 0, or 1 when any document or the output failed
// (the other documents are still done). Messages go to standard error.
int RunSummarize(const SummarizeOptions& options, std::shared_ptr<const api::Model> model);

// --jsonl: reads records {"id": ..., "text": "..."} or {"id": ..., "html":
// "..."} (UTF-8, one a line; blank lines are skipped) from standard input and
// writes for each, in order and as soon as it is done, one line: the
// summary's JSON object (FormatJsonObject) with "id" first, or {"id": ...,
// "error": "..."} for a record that is not sound (id null when the line has
// none: not JSON, not an object, no "id", or over max_input_bytes). The text
// is converted as a UTF-8 page or text; NUL and the euro sign read as spaces.
// RETURNS: 0, or 1 when any record failed or the output could not be written.
int RunSummarizeRecords(const SummarizeOptions& options, std::shared_ptr<const api::Model> model);

// One --jsonl record (a line without its line end) as its output line,
// without the line end, summarized as `options` say. line_number names the
// line in errors. *error is the reason of an error line, empty for a summary.
// Throws std::bad_alloc.
std::string SummarizeRecord(api::Summarizer& summarizer, std::string_view line, uint64_t line_number,
                            const api::SummarizeOptions& options, std::string* error);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_SUMMARIZE_COMMAND_H_
