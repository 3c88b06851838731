/*
 * Summarizes documents in two modes. RunSummarize takes a list of files: runners made by a factory
 * each own a DocumentSummarizer, and a sink writes their results and reports failures. With
 * options.jsonl it hands over to RunSummarizeRecords, which reads JSON lines from standard input
 * and answers them one by one through SummarizeRecord. In both modes a failed document or record
 * does not stop the rest but makes the exit status 1, and output goes through an OutputTarget that
 * must be opened first and committed last.
 */
#include "tools/quillet/summarize_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

#include "platform/release_pages.h"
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
  // Keeps a reference to options and a pointer to the standard input bytes, so both must outlive
  // this object; the model is shared.
  DocumentSummarizer(const SummarizeOptions& options, std::shared_ptr<const api::Model> model,
                     const InputBytes* stdin_bytes, int width)
      : options_(options), stdin_bytes_(stdin_bytes), width_(width), summarizer_(std::move(model)) {}

  // Running out of memory becomes a failed result for this document, so the exception does not
  // leave the runner and the other documents go on.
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
      InputBytes read;
      std::string reason;
      // Standard input was already read by RunSummarize, so "-" uses that shared buffer and leaves
      // `read` empty.
      if (file != "-" && !ReadInput(file, &read, &reason, options_.max_input_bytes)) return Failure(reason);
      const std::string_view bytes = file == "-" ? stdin_bytes_->view() : read.view();
      std::optional<DocKind> kind = options_.type;
      // Standard input has no name to judge by, so its kind is told from the bytes. A file's kind
      // comes from its name alone and may stay unknown, which is a failure.
      if (!kind) kind = file == "-" ? SniffKind(bytes) : KindFromName(file);
      if (!kind) {
        return Failure("cannot tell the file type from its name; give --type html or --type text");
      }
      GbkText text = ToEngineText(bytes, options_.encoding, *kind == DocKind::kHtml, options_.terms);
      // Frees the file's bytes before shrink_to_fit may copy the text, so that the two do not add
      // to the peak. `bytes` points into `read` for a file and must not be used after this.
      // Standard input stays, as another "-" may need it.
      read.Clear();
      // The conversion reserved the input's size: no unused room while it is
      // read (copied now, with the input gone). Handed over: the summary frees it once read.
      text.bytes.shrink_to_fit();
      const api::Status status = summarizer_.Summarize(
          std::move(text.bytes), *kind == DocKind::kHtml ? api::DocumentType::kHtml : api::DocumentType::kText,
          options_.EngineOptions(), &summary);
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
  const InputBytes* stdin_bytes_;
  int width_;
  api::Summarizer summarizer_;
};

}  // namespace

// Opens the output before reading input, so an unwritable target fails at once. Returns 1 if any
// document failed, even though the others were written.
int RunSummarize(const SummarizeOptions& options, std::shared_ptr<const api::Model> model) {
  MapLargeBlocksApart();  // a large document's peak memory stays lower
  if (options.jsonl) return RunSummarizeRecords(options, std::move(model));
  OutputTarget out(options.output);
  if (!out.Open()) {
    ReportError(("cannot write " + out.error()).c_str());
    return 1;
  }
  InputBytes stdin_bytes;
  for (const std::string& f : options.files) {
    // Standard input can be read only once, so the first "-" loads it and the loop ends; further
    // ones reuse the bytes. This happens before the runners start, so they only read the buffer.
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

  // Every runner gets a summarizer of its own, while the model, options and standard input are
  // shared. The shared_ptr lets the returned function be copied and keeps the summarizer alive
  // with it.
  const RunnerFactory make_runner = [&]() -> TaskRunner {
    auto summarizer = std::make_shared<DocumentSummarizer>(options, model, &stdin_bytes, width);
    return [summarizer](size_t i) { return summarizer->Summarize(i); };
  };
  const ResultSink sink = [&](size_t index, TaskResult&& r) {
    // The bar is cleared before text goes to the same terminal, so the two do not mix on one line.
    if (bar_shares_terminal || r.failed) progress.Clear();
    if (r.failed) {
      failed = true;
      const std::string& file = options.files[index];
      ReportError(((file == "-" ? std::string("standard input") : file) + ": " + r.error).c_str());
      // In JSON format a failed file still gets an entry in the output, so a reader can match
      // results to inputs.
      if (options.format == SummaryFormat::kJson) out.Write(FormatJsonError(file, r.error));
    } else {
      // The blank line separates human summaries. If the first file fails and the second succeeds,
      // wrote_any is still false and no blank line comes first.
      if (options.format == SummaryFormat::kHuman && wrote_any) out.Write("\n");
      out.Write(r.output);
      wrote_any = true;
    }
    // Uses index + 1 as the number done, which is right only while results arrive in index order.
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

namespace {

constexpr size_t kReadBytes = 1 << 16;

// A record's text as the engine's GBK: converted as UTF-8, with 0 bytes and
// glibc's one-byte euro sign (0x80, which the analyzer would read as the
// first byte of a two-byte character, taking the next one with it) as
// spaces, as the Python package reads a str.
std::string RecordText(const std::string& utf8, bool html, bool terms) {
  std::string gbk = ConvertToGbk(utf8, "utf-8").value_or(std::string());
  for (size_t i = 0; i < gbk.size(); ++i) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b == 0 || b == 0x80) {
      gbk[i] = ' ';
    } else if (b > 0x80) {
      // Without this skip the second byte of a pair such as C4 80 would be taken for a lone 0x80
      // and turned into a space, breaking the character.
      ++i;  // the second byte of a two-byte character
    }
  }
  if (html && terms) gbk = DecodeCharacterReferences(gbk);
  return gbk;
}

// The error line of a record, with the reason in *error.
std::string ErrorRecord(const nlohmann::ordered_json& id, std::string reason, std::string* error) {
  nlohmann::ordered_json j;
  j["id"] = id;
  j["error"] = reason;
  *error = std::move(reason);
  // Dumped without indentation, so the record stays on one line; bytes that are not UTF-8 are
  // replaced, where the default would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Counts \r as blank, so an empty line ending in CRLF is skipped too.
bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

}  // namespace

// Returns one line of JSON without its newline, and a non-empty *error marks a failure. Errors
// found before the id is known carry a null id; later ones repeat the record's own, whatever its
// JSON type.
std::string SummarizeRecord(api::Summarizer& summarizer, std::string_view line, uint64_t line_number,
                            const api::SummarizeOptions& options, std::string* error) {
  error->clear();
  const std::string where = "line " + std::to_string(line_number) + ": ";
  // With exceptions turned off, bad input gives a discarded value, tested next.
  const nlohmann::ordered_json record = nlohmann::ordered_json::parse(line, nullptr, false);
  if (record.is_discarded()) return ErrorRecord(nullptr, where + "not valid JSON (UTF-8)", error);
  if (!record.is_object()) return ErrorRecord(nullptr, where + "a record is a JSON object", error);
  const auto id = record.find("id");
  if (id == record.end()) return ErrorRecord(nullptr, where + "the record has no \"id\"", error);
  const auto text = record.find("text");
  const auto html = record.find("html");
  // Equal answers mean both keys are missing or both are present: with "text" and "html" given,
  // false == false is an error.
  if ((text == record.end()) == (html == record.end())) {
    return ErrorRecord(*id, where + "a record has either \"text\" or \"html\"", error);
  }
  const bool is_html = html != record.end();
  const nlohmann::ordered_json& body = is_html ? *html : *text;
  if (!body.is_string()) {
    return ErrorRecord(*id, where + (is_html ? "\"html\"" : "\"text\"") + " is not a string", error);
  }
  api::Summary summary;
  const api::Status status =
      summarizer.Summarize(RecordText(body.get_ref<const std::string&>(), is_html, !options.design),
                           is_html ? api::DocumentType::kHtml : api::DocumentType::kText, options, &summary);
  if (!status.ok()) return ErrorRecord(*id, where + status.message(), error);
  const std::string object = FormatJsonObject(summary);  // "{...}"
  // Puts the id in front by dropping the object's opening brace: id 7 and {"a":1} give
  // {"id":7,"a":1}. This needs an object with at least one member, or the comma would be left
  // hanging.
  return "{\"id\":" + id->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "," + object.substr(1);
}

int RunSummarizeRecords(const SummarizeOptions& options, std::shared_ptr<const api::Model> model) {
  OutputTarget out(options.output);
  if (!out.Open()) {
    ReportError(("cannot write " + out.error()).c_str());
    return 1;
  }
  api::Summarizer summarizer(std::move(model));
  bool failed = false;
  uint64_t line_number = 0;
  std::string line;
  bool too_long = false;  // the line went past max_input_bytes: the rest is dropped
  // Ends the current line, whether or not it is worth a record. Blank lines give no output but are
  // counted, so the numbers in messages match the input.
  auto finish_line = [&]() {
    ++line_number;
    std::string output;
    std::string error;
    if (too_long) {
      // The dropped line was never parsed, so its id is unknown and null is written.
      output = ErrorRecord(nullptr, "line " + std::to_string(line_number) + ": record over the input size limit (" +
                                        SizeText(options.max_input_bytes) + ")", &error);
    } else if (!IsBlankLine(line)) {
      try {
        output = SummarizeRecord(summarizer, line, line_number, options.EngineOptions(), &error);
      } catch (const std::bad_alloc&) {
        output = ErrorRecord(nullptr, "line " + std::to_string(line_number) + ": out of memory", &error);
      }
    }
    line.clear();
    too_long = false;
    if (output.empty()) return;
    if (!error.empty()) {
      failed = true;
      ReportError(("standard input, " + error).c_str());
    }
    output += '\n';
    out.Write(output);  // one write a record: flushed at once
  };
  char buffer[kReadBytes];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    // A signal that interrupts the read is no error; the read is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ReportError((std::string("standard input: ") + std::strerror(errno)).c_str());
      failed = true;
      break;
    }
    if (n == 0) break;
    std::string_view chunk(buffer, static_cast<size_t>(n));
    while (!chunk.empty()) {
      const size_t newline = chunk.find('\n');
      const std::string_view piece = chunk.substr(0, newline);
      if (!too_long) {
        // A line of exactly the limit is accepted. With a limit of 100 and 90 bytes held, 10 more
        // fit but 20 do not.
        if (line.size() + piece.size() > options.max_input_bytes) {
          too_long = true;
          // Swapping with an empty string gives the memory back, which clear() need not do.
          std::string().swap(line);
        } else {
          line.append(piece);
        }
      }
      // The line goes on in the next read; what came so far stays in `line`.
      if (newline == std::string_view::npos) break;
      finish_line();
      chunk.remove_prefix(newline + 1);
    }
  }
  // The last line may lack a newline. too_long is tested as well because an oversized line leaves
  // `line` empty.
  if (!line.empty() || too_long) finish_line();
  if (!out.Commit()) {
    ReportError(("cannot write " + out.error()).c_str());
    return 1;
  }
  return failed ? 1 : 0;
}

}  // namespace quillet::cli
