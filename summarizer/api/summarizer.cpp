#include "quillet/summarizer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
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

Model::~Model() = default;

std::string Model::DefaultFolder() { return quillet::DataFolder(); }

const lexora::Model& Model::analyzer_model() const { return *impl_->analyzer_model; }

const std::string& Model::folder() const { return impl_->folder; }

Status Model::Load(std::string_view folder, std::shared_ptr<const Model>* model) {
  return Load(folder, {}, model);
}

Status Model::Load(std::string_view folder, std::span<const std::string> user_entries,
                   std::shared_ptr<const Model>* model) {
  model->reset();
  try {
    auto impl = std::make_unique<Impl>();
    impl->folder = folder.empty() ? DefaultFolder() : std::string(folder);
    if (impl->folder.back() != '/') impl->folder += '/';
    Status status = lexora::Model::Load(impl->folder, user_entries, &impl->analyzer_model);
    if (!status.ok()) return status;
    const std::string stop_words = impl->folder + "StopWord.dic";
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

struct Summarizer::Impl {
  explicit Impl(std::shared_ptr<const Model> m)
      : model(std::move(m)), analyzer(model->analyzer_model()) {}

  std::shared_ptr<const Model> model;
  ModelAnalyzer analyzer;
  std::unique_ptr<CReadFile> doc;  // made at first use, and again after running out of memory
};

Summarizer::Summarizer(std::shared_ptr<const Model> model)
    : impl_(std::make_unique<Impl>(std::move(model))) {}

Summarizer::~Summarizer() = default;

Status Summarizer::Summarize(std::string_view bytes, DocumentType type, const SummarizeOptions& options,
                             Summary* summary) {
  *summary = Summary();
  if (type != DocumentType::kHtml && type != DocumentType::kText) {
    return Status(StatusCode::kInvalidArgument, "the document type is neither HTML nor text");
  }
  try {
    if (!impl_->doc) impl_->doc = std::make_unique<CReadFile>(impl_->analyzer, impl_->model->impl_->stop_words);
    SummarizeBytes(*impl_->doc, bytes, static_cast<DocType>(type),
                   options.design ? SummaryMode::kDesign : SummaryMode::kDefault, summary);
    return Status();
  } catch (const std::bad_alloc&) {
    // The document may be half read: drop the pipeline object with it.
    impl_->doc.reset();
    *summary = Summary();
    return Status(StatusCode::kOutOfMemory, "the document's summary needs more memory than there is");
  }
}

}  // namespace quillet::api
