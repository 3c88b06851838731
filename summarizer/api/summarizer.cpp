/*
 * Loads the analyzer model and stop words once and shares them read-only among summarizers, each
 * of which adds its own analyzer and pipeline object. The Summarize overloads all end in the one
 * taking an rvalue string, which checks the type and options, runs SummarizeBytes and shortens the
 * keyword list. Refused input and exhausted memory come back as a Status.
 */
#include "quillet/summarizer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <utility>

#include "lexora/analyzer.h"
#include "platform/drive_path.h"
#include "summarizer/pipeline/model_analyzer.h"
#include "summarizer/pipeline/parser.h"
#include "summarizer/reading/read_file.h"
#include "summarizer/words/stop_words.h"

namespace quillet::api {

struct Model::Impl {
  std::string folder;
  std::unique_ptr<lexora::Model> analyzer_model;
  CStopWords stop_words;
};

Model::Model(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here, where Impl is complete, because destroying the unique_ptr to it needs the full
// type.
Model::~Model() = default;

std::string Model::DefaultFolder() { return quillet::DataFolder(); }

const lexora::Model& Model::analyzer_model() const { return *impl_->analyzer_model; }

const std::string& Model::folder() const { return impl_->folder; }

Status Model::Load(std::string_view folder, std::shared_ptr<const Model>* model) {
  return Load(folder, {}, model);
}

Status Model::Load(std::string_view folder, std::span<const std::string> user_entries,
                   std::shared_ptr<const Model>* model) {
  // Cleared first, so a failed load leaves the caller with null and not with an earlier model.
  model->reset();
  try {
    auto impl = std::make_unique<Impl>();
    impl->folder = folder.empty() ? DefaultFolder() : std::string(folder);
    // File names are appended directly, so "data" must become "data/"; a folder that already ends
    // in a slash stays as it is.
    if (impl->folder.back() != '/') impl->folder += '/';
    Status status = lexora::Model::Load(impl->folder, user_entries, &impl->analyzer_model);
    if (!status.ok()) return status;
    const std::string stop_words = impl->folder + "StopWord.dic";
    // Opened only as a probe: nothing below looks at how the stop-word load went, so an absent
    // list has to be reported from here.
    if (!std::ifstream(stop_words, std::ios::binary).is_open()) {
      const bool missing = errno == ENOENT;
      return Status(missing ? StatusCode::kNotFound : StatusCode::kIOError,
                    stop_words + ": " + std::strerror(errno));
    }
    impl->stop_words.Load(stop_words.c_str());
    model->reset(new Model(std::move(impl)));
    return Status();
  } catch (const std::bad_alloc&) {
    return Status(StatusCode::kOutOfMemory, "loading the data folder");
  }
}

namespace {

// The abstract's length that the options ask for (see SummarizeOptions).
AbstractLength LengthOf(const SummarizeOptions& options) {
  // Starts from the design's 0.15, 400 and 300. A byte limit replaces the last two and keeps the
  // ratio.
  AbstractLength length;
  if (options.abstract_bytes) {
    length.max_length = *options.abstract_bytes;
    // Widened to 64 bits because three times a large count could overflow 32. A limit of 401 gives
    // 1203 / 4, truncated to 300.
    length.min_length = static_cast<int32_t>(static_cast<int64_t>(*options.abstract_bytes) * 3 / 4);
  } else if (options.abstract_ratio) {
    length.ratio = *options.abstract_ratio;
    // With a ratio, the share of sentences alone sets the length: no practical byte cap and no
    // topping up.
    length.max_length = INT32_MAX;
    length.min_length = 0;
  }
  return length;
}

// The answer to a summary that could not get its memory: *summary is empty.
Status OutOfMemory(Summary* summary) {
  *summary = Summary();
  return Status(StatusCode::kOutOfMemory, "the document's summary needs more memory than there is");
}

}  // namespace

Status CheckSummarizeOptions(const SummarizeOptions& options) {
  auto refuse = [](std::string reason) { return Status(StatusCode::kInvalidArgument, std::move(reason)); };
  if (options.abstract_bytes && !(*options.abstract_bytes >= 1 && *options.abstract_bytes <= kMaxAbstractBytes)) {
    return refuse("abstract_bytes must be a whole number from 1 to " + std::to_string(kMaxAbstractBytes) + ", not " +
                  std::to_string(*options.abstract_bytes));
  }
  // Written so that NaN fails too.
  if (options.abstract_ratio && !(*options.abstract_ratio > 0.0 && *options.abstract_ratio <= 1.0)) {
    return refuse("abstract_ratio must be a number above 0 and at most 1");
  }
  if (options.abstract_bytes && options.abstract_ratio) {
    return refuse("give abstract_bytes or abstract_ratio, not both");
  }
  if (options.design && (options.abstract_bytes || options.abstract_ratio)) {
    return refuse("the design mode's abstract has the design's own length: abstract_bytes and abstract_ratio "
                  "apply to the default mode only");
  }
  return Status();
}

struct Summarizer::Impl {
  explicit Impl(std::shared_ptr<const Model> m)
      : model(std::move(m)), analyzer(model->analyzer_model()) {}

  // Declared before the analyzer, which borrows from it: the model is built first and destroyed
  // last. The constructor reads this member because its argument has already been moved from.
  std::shared_ptr<const Model> model;
  ModelAnalyzer analyzer;
  std::unique_ptr<CReadFile> doc;  // made at first use, and again after running out of memory
};

// The model must not be null, since building Impl dereferences it.
Summarizer::Summarizer(std::shared_ptr<const Model> model)
    : impl_(std::make_unique<Impl>(std::move(model))) {}

Summarizer::~Summarizer() = default;

Status Summarizer::Summarize(std::string_view bytes, DocumentType type, const SummarizeOptions& options,
                             Summary* summary) {
  try {
    return Summarize(std::string(bytes), type, options, summary);  // the readers write into their copy
  } catch (const std::bad_alloc&) {
    // The copy is made before the other overload's try block begins, so its failure has to be
    // caught here.
    return OutOfMemory(summary);
  }
}

Status Summarizer::Summarize(const char* bytes, DocumentType type, const SummarizeOptions& options,
                             Summary* summary) {
  // A null pointer counts as an empty document; otherwise the text ends at its first zero byte.
  return Summarize(bytes != nullptr ? std::string_view(bytes) : std::string_view(), type, options, summary);
}

Status Summarizer::Summarize(std::string&& bytes, DocumentType type, const SummarizeOptions& options,
                             Summary* summary) {
  // Taken before any check, so the caller's string ends up empty even when the call is refused.
  std::string document = std::move(bytes);
  std::string().swap(bytes);  // a moved-from string is only valid: left empty, as said
  *summary = Summary();
  if (type != DocumentType::kHtml && type != DocumentType::kText) {
    return Status(StatusCode::kInvalidArgument, "the document type is neither HTML nor text");
  }
  if (Status checked = CheckSummarizeOptions(options); !checked.ok()) return checked;
  try {
    // Built inside the try, so running out of memory here is answered like running out during the
    // summary.
    if (!impl_->doc) impl_->doc = std::make_unique<CReadFile>(impl_->analyzer, impl_->model->impl_->stop_words);
    SummarizeBytes(*impl_->doc, std::move(document), static_cast<DocType>(type),
                   options.design ? SummaryMode::kDesign : SummaryMode::kDefault, summary, LengthOf(options));
    // Cuts only the list; keyword_block is already written and keeps its full text. With top_k at
    // 5, 12 keywords become 5 and 3 stay 3.
    if (options.top_k && summary->keywords.size() > *options.top_k) summary->keywords.resize(*options.top_k);
    return Status();
  } catch (const std::bad_alloc&) {
    // The document may be half read: drop the pipeline object with it.
    impl_->doc.reset();
    return OutOfMemory(summary);
  }
}

}  // namespace quillet::api
