// quillet: summarize and segment documents from the shell.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "quillet/fixed_paths.h"
#include "tools/quillet/data_model.h"
#include "tools/quillet/registration.h"
#include "tools/quillet/segment_command.h"
#include "tools/quillet/serve/serve_command.h"
#include "tools/quillet/summarize_command.h"
#include "tools/quillet/terminal.h"

namespace {

using quillet::cli::EncodingChoice;

// Exit status for a command line turned down before any work starts; a model that does not load or
// an escaped exception gives 1.
constexpr int kUsageError = 2;

const std::vector<std::string> kInputEncodings = {"auto", "gbk", "utf-8", "utf8"};
const std::vector<std::string> kOutputEncodings = {"gbk", "utf-8", "utf8"};

// The IsMember checks limit the names during parsing, so no error is reported here: a name
// ParseEncodingChoice does not know falls back to kAuto.
EncodingChoice Choice(const std::string& name) {
  return quillet::cli::ParseEncodingChoice(name).value_or(EncodingChoice::kAuto);
}

bool IsCommand(const CLI::App& app, const std::string& name) {
  // The empty filter makes CLI11 list every registered subcommand; get_subcommands() without an
  // argument gives only those already parsed, which is none when Main asks.
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (sub->get_name() == name) return true;
  }
  return false;
}

int RunParserCommand() {
  const std::string input = quillet::api::InputPath();
  // Checked before the run and reported after it: RunParser is called either way, and an
  // unreadable input only turns the exit status into 1.
  const bool has_input = access(input.c_str(), R_OK) == 0;
  quillet::api::RunParser();
  if (!has_input) {
    quillet::cli::ReportError((input + ": cannot be read; the summary holds no keywords").c_str());
    return 1;
  }
  return 0;
}

int Main(int argc, char** argv) {
  CLI::App app{"Summarize and segment Chinese and English documents."};
  app.name("quillet");
  app.set_version_flag("--version", std::string("quillet ") + QUILLET_VERSION);
  // Exactly one command per run, so a bare quillet fails in parse and ends with kUsageError.
  app.require_subcommand(1, 1);
  app.footer("Run 'quillet COMMAND --help' for the options of a command; see also quillet(1).");

  // The options are bound by reference and filled by app.parse, so these variables must outlive
  // it. The strings become enum values only after the checks below.
  quillet::cli::SummarizeOptions sum;
  std::string sum_format = "human";
  std::string sum_type;
  std::string sum_encoding = "auto";
  CLI::App* summarize = app.add_subcommand("summarize", "Write the keywords, title and abstract of each document");
  summarize->add_option("files", sum.files, "Documents (.htm .html .cgi .asp .php .jsp .txt); - reads standard input");
  summarize->add_option("-o,--output", sum.output, "Write to this file (through a temporary name) instead of standard output");
  summarize->add_option("-f,--format", sum_format, "human (default), json (one object a line) or raw (the GBK summary file)")
      ->check(CLI::IsMember({"human", "json", "raw"}));
  summarize->add_option("-t,--type", sum_type, "Read every document as html or text, whatever its name")
      ->check(CLI::IsMember({"html", "text"}));
  summarize->add_option("-e,--encoding", sum_encoding, "Input encoding: auto (default), gbk or utf-8")
      ->check(CLI::IsMember(kInputEncodings, CLI::ignore_case));
  summarize->add_option("-j,--jobs", sum.jobs, "Summarize in N threads on one model (output stays in input order)")
      ->check(CLI::Range(1, 256));
  // AsSizeValue(false) counts K as 1024, so 64K arrives as 65536, and PositiveNumber then refuses
  // 0.
  summarize->add_option("--max-input-size", sum.max_input_bytes,
                        "Largest document to read, in bytes or with K, M or G (default 256M)")
      ->transform(CLI::AsSizeValue(false))
      ->check(CLI::PositiveNumber);
  bool no_terms = false;
  summarize->add_flag("--design,--no-terms", no_terms,
                      "The design's own keywords, title and abstract: no multi-word terms and none of the "
                      "default mode's changes (raw output is then Parser's summary file)");
  // The upper bound makes the later cast to uint32_t lossless.
  int64_t top_k = 0;
  summarize->add_option("--top-k", top_k, "Show at most N keywords, the heaviest first (in either mode; not with raw)")
      ->check(CLI::Range(int64_t{0}, int64_t{UINT32_MAX}));
  // 0 lies outside the accepted range and is never passed on: the value is copied to sum only when
  // the option was given.
  int64_t abstract_bytes = 0;
  summarize->add_option("--abstract-bytes", abstract_bytes,
                        "Abstract of about N bytes of the engine's GBK text (a Chinese character counts two); "
                        "default mode only (the design's: 300 to 400)")
      ->check(CLI::Range(int64_t{1}, int64_t{quillet::api::kMaxAbstractBytes}));
  double abstract_ratio = 0;
  summarize->add_option("--abstract-ratio", abstract_ratio,
                        "Abstract of this share of the sentences (above 0, at most 1), without a byte limit; "
                        "default mode only")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            double r = 0;
            // CLI::Range would include its lower bound, and 0 must be refused. The comparison is
            // negated as a whole so that NaN fails too: r <= 0 || r > 1 would let it through.
            if (!CLI::detail::lexical_cast(text, r) || !(r > 0.0 && r <= 1.0)) {
              return "must be a number above 0 and at most 1, not " + text;
            }
            return std::string();
          },
          "RATIO"));
  summarize->add_flag("--jsonl", sum.jsonl,
                      "Read JSON Lines records {\"id\", \"text\" or \"html\"} from standard input; write one JSON "
                      "line per record, in order, as each is done");

  quillet::cli::SegmentOptions seg;
  std::string seg_encoding = "auto";
  std::string seg_output_encoding;
  CLI::App* segment = app.add_subcommand("segment", "Print each line's words as word/tag");
  segment->add_option("file", seg.input, "Text file; - or nothing reads standard input");
  segment->add_option("-o,--output", seg.output, "Write to this file (through a temporary name) instead of standard output");
  segment->add_option("-e,--encoding", seg_encoding, "Input encoding: auto (default), gbk or utf-8")
      ->check(CLI::IsMember(kInputEncodings, CLI::ignore_case));
  segment->add_option("--output-encoding", seg_output_encoding, "gbk or utf-8 (default: the input's encoding)")
      ->check(CLI::IsMember(kOutputEncodings, CLI::ignore_case));
  segment->add_option("--max-input-size", seg.max_input_bytes,
                      "Largest input to read, in bytes or with K, M or G (default 256M)")
      ->transform(CLI::AsSizeValue(false))
      ->check(CLI::PositiveNumber);

  app.add_subcommand("parser", "Run Parser on its fixed files under the c:\\ mapping (QUILLET_DRIVE_C)");
  app.add_subcommand("register", "Register the control (DllRegisterServer)");
  app.add_subcommand("unregister", "Unregister the control (DllUnregisterServer)");
  quillet::serve::ServeOptions serve_options;
  CLI::App* serve = quillet::serve::AddServeCommand(app, serve_options);

  // Must come after the last subcommand is added and before parse, so that a mistyped command is
  // named in the message: quillet sumarize a.txt stops here. A leading dash is left to parse, for
  // --help and --version.
  if (argc > 1 && argv[1][0] != '-' && !IsCommand(app, argv[1])) {
    std::fprintf(stderr, "quillet: unknown command '%s'\nRun 'quillet --help' for usage.\n", argv[1]);
    return kUsageError;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 delivers --help and --version as exceptions with exit code 0, and app.exit prints
    // their text. Real errors get kUsageError in place of CLI11's own codes.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::fprintf(stderr, "quillet: %s\nRun 'quillet --help' for usage.\n", e.what());
    return kUsageError;
  }

  if (*summarize) {
    // --jsonl takes its documents, their types and encoding from the records.
    std::string conflict;
    // conflict holds one message: a later check overwrites an earlier one, so only the last
    // conflict found is shown.
    if (sum.jsonl) {
      if (!sum.files.empty()) conflict = "--jsonl reads standard input: give no files";
      // count() tells an option that was typed from one left at its default. --format json is let
      // through, as it names what --jsonl writes anyway. With --type and --jobs both given, the
      // message names --jobs.
      for (const char* name : {"--format", "--type", "--encoding", "--jobs"}) {
        const CLI::Option* option = summarize->get_option(name);
        if (option->count() > 0 && !(std::string(name) == "--format" && sum_format == "json")) {
          conflict = std::string(name) + " does not apply to --jsonl";
        }
      }
    } else if (sum.files.empty()) {
      // Not marked as required in the parser, because --jsonl runs without files.
      conflict = "summarize: files is required (or give --jsonl)";
    }
    const bool has_bytes = summarize->get_option("--abstract-bytes")->count() > 0;
    const bool has_ratio = summarize->get_option("--abstract-ratio")->count() > 0;
    if (has_bytes && has_ratio) {
      conflict = "give --abstract-bytes or --abstract-ratio, not both";
    } else if ((has_bytes || has_ratio) && no_terms) {
      conflict = std::string(has_bytes ? "--abstract-bytes" : "--abstract-ratio") +
                 " applies to the default mode; the design mode's abstract keeps the design's length";
    }
    // Without the option sum.top_k keeps its own default; --top-k 0 is passed on as a real 0.
    if (summarize->get_option("--top-k")->count() > 0) {
      sum.top_k = static_cast<uint32_t>(top_k);
      if (sum_format == "raw") conflict = "--top-k sets the keywords shown; --format raw writes every keyword of the summary file";
    }
    if (has_bytes) sum.abstract_bytes = static_cast<int32_t>(abstract_bytes);
    if (has_ratio) sum.abstract_ratio = abstract_ratio;
    if (!conflict.empty()) {
      std::fprintf(stderr, "quillet: %s\nRun 'quillet --help' for usage.\n", conflict.c_str());
      return kUsageError;
    }
  }

  const bool runs_engine = *summarize || *segment || *serve;
  // The commands that analyse load the model first: without its data the
  // analyzer would quietly cut every character alone.
  std::shared_ptr<const quillet::api::Model> model;
  // The && skips loading for parser, register and unregister, whose model stays null; the commands
  // that dereference or share it get here only with a loaded one.
  if (runs_engine && !(model = quillet::cli::LoadModelOrReport())) return 1;
  if (*summarize) {
    sum.format = sum_format == "json"  ? quillet::cli::SummaryFormat::kJson
                 : sum_format == "raw" ? quillet::cli::SummaryFormat::kRaw
                                       : quillet::cli::SummaryFormat::kHuman;
    if (sum_type == "html") sum.type = quillet::cli::DocKind::kHtml;
    if (sum_type == "text") sum.type = quillet::cli::DocKind::kText;
    sum.encoding = Choice(sum_encoding);
    sum.terms = !no_terms;
    return quillet::cli::RunSummarize(sum, model);
  }
  if (*segment) {
    seg.encoding = Choice(seg_encoding);
    // An empty name means the option was left out; kAuto then stands for the input's encoding, as
    // the help text says.
    seg.output_encoding = seg_output_encoding.empty() ? EncodingChoice::kAuto : Choice(seg_output_encoding);
    return quillet::cli::RunSegment(seg, *model);
  }
  if (app.got_subcommand("parser")) return RunParserCommand();
  if (app.got_subcommand("register")) return quillet::cli::RunRegister(true);
  if (app.got_subcommand("unregister")) return quillet::cli::RunRegister(false);
  if (*serve) return quillet::serve::RunServe(serve_options, model);
  return kUsageError;
}

}  // namespace

// Main catches only ParseError; other standard exceptions end here, as a message and status 1.
// bad_alloc comes first because it is itself a std::exception and would otherwise be reported by
// its what() text.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    quillet::cli::ReportError("out of memory");
    return 1;
  } catch (const std::exception& e) {
    quillet::cli::ReportError(e.what());
    return 1;
  }
}
