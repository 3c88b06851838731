// `quillet summarize FILE...`: summarizes each document and writes the
// summaries in input order, as a report for people, JSON Lines or the raw
// summary files.
#ifndef QUILLET_TOOLS_QUILLET_SUMMARIZE_COMMAND_H_
#define QUILLET_TOOLS_QUILLET_SUMMARIZE_COMMAND_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
};

// RETURNS: the exit status: 0, or 1 when any document or the output failed
// (the other documents are still done). Messages go to standard error.
int RunSummarize(const SummarizeOptions& options, std::shared_ptr<const api::Model> model);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_SUMMARIZE_COMMAND_H_
