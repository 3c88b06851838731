#include "tools/quillet/summarize_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "quillet/summarizer.h"
#include "tools/quillet/output_target.h"
#include "tools/quillet/progress.h"
#include "tools/quillet/summary_format.h"
#include "tools/quillet/terminal.h"
#include "tools/quillet/ordered_tasks.h"

namespace quillet::cli {
namespace {

std::string DisplayName(const std::string& file) { return file == "-" ? "(standard input)" : file; }

// One thread's means of summarizing: a summarizer on the shared model.
class DocumentSummarizer {
 public:
  DocumentSummarizer(const SummarizeOptions& options, std::shared_ptr<const api::Model> model,
                     const std::string* stdin_bytes, int width)
      : options_(options), stdin_bytes_(stdin_bytes), width_(width), summarizer_(std::move(model)) {}

  TaskResult Summarize(size_t index) {
    try {
      return SummarizeOne(options_.files[index]);
    } catch (const std::bad_alloc&) {
      return Failure(kOutOfMemory);
    }
  }

 private:
  static constexpr const char* kOutOfMemory = "out of memory (a summary takes several times the document's size)";

  TaskResult SummarizeOne(const std::string& file) {
    TaskResult r;
    api::Summary summary;
    {
      // The document's bytes live only until the summary is made.
      std::string bytes;
      std::string reason;
      if (file == "-") {
        bytes = *stdin_bytes_;
      } else if (!ReadInput(file, &bytes, &reason, options_.max_input_bytes)) {
        return Failure(reason);
      }
      std::optional<DocKind> kind = options_.type;
      if (!kind) kind = file == "-" ? SniffKind(bytes) : KindFromName(file);
      if (!kind) {
        return Failure("cannot tell the file type from its name; give --type html or --type text");
      }
      GbkText text = ToEngineText(bytes, options_.encoding, *kind == DocKind::kHtml, options_.terms);
      bytes = std::string();
      const api::Status status = summarizer_.Summarize(
          text.bytes, *kind == DocKind::kHtml ? api::DocumentType::kHtml : api::DocumentType::kText,
          {.design = !options_.terms}, &summary);
      if (status.code() == api::StatusCode::kOutOfMemory) return Failure(kOutOfMemory);
      if (!status.ok()) return Failure(status.message());
    }
    switch (options_.format) {
      case SummaryFormat::kRaw:
        r.output = summary.FileBytes();
        break;
      case SummaryFormat::kJson:
        r.output = FormatJson(summary, file);
        break;
      case SummaryFormat::kHuman:
        r.output = FormatHuman(summary, DisplayName(file), options_.files.size() > 1, width_);
        break;
    }
    return r;
  }

  static TaskResult Failure(std::string error) {
    TaskResult r;
    r.failed = true;
    r.error = std::move(error);
    return r;
  }

  const SummarizeOptions& options_;
  const std::string* stdin_bytes_;
  int width_;
  api::Summarizer summarizer_;
};

}  // namespace

int RunSummarize(const SummarizeOptions& options, std::shared_ptr<const api::Model> model) {
  OutputTarget out(options.output);
  if (!out.Open()) {
    ReportError(("cannot write " + out.error()).c_str());
    return 1;
  }
  std::string stdin_bytes;
  for (const std::string& f : options.files) {
    if (f != "-") continue;
    std::string reason;
    if (!ReadInput("-", &stdin_bytes, &reason, options.max_input_bytes)) {
      ReportError(("standard input: " + reason).c_str());
      return 1;
    }
    break;
  }
  const int width = out.is_stdout() ? TextWidth(STDOUT_FILENO) : 80;
  const bool bar_shares_terminal = out.is_stdout() && isatty(STDOUT_FILENO) == 1;
  Progress progress(options.files.size(), "documents");
  bool failed = false;
  bool wrote_any = false;

  const RunnerFactory make_runner = [&]() -> TaskRunner {
    auto summarizer = std::make_shared<DocumentSummarizer>(options, model, &stdin_bytes, width);
    return [summarizer](size_t i) { return summarizer->Summarize(i); };
  };
  const ResultSink sink = [&](size_t index, TaskResult&& r) {
    if (bar_shares_terminal || r.failed) progress.Clear();
    if (r.failed) {
      failed = true;
      const std::string& file = options.files[index];
      ReportError(((file == "-" ? std::string("standard input") : file) + ": " + r.error).c_str());
      if (options.format == SummaryFormat::kJson) out.Write(FormatJsonError(file, r.error));
    } else {
      if (options.format == SummaryFormat::kHuman && wrote_any) out.Write("\n");
      out.Write(r.output);
      wrote_any = true;
    }
    progress.Update(index + 1);
  };
  RunOrdered(options.files.size(), options.jobs, make_runner, sink);
  progress.Clear();
  if (!out.Commit()) {
    ReportError(("cannot write " + out.error()).c_str());
    return 1;
  }
  return failed ? 1 : 0;
}

}  // namespace quillet::cli
