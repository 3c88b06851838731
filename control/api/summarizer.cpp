/*
 * Puts the pipeline behind an opaque Impl, with one of two bodies chosen at compile time by
 * whether its header is found. In the full one, a Summarizer keeps a single CReadFile for its
 * lifetime and reuses it in each Summarize call.
 */
#include "control/api/summarizer.h"

#include "control/api/fixed_paths.h"

#if __has_include("control/pipeline/parser.h")
#include "control/pipeline/parser.h"
#define QUILLET_HAVE_PIPELINE 1
#endif

namespace quillet::api {

#ifdef QUILLET_HAVE_PIPELINE
struct Summarizer::Impl {
  quillet::CReadFile doc;
};

Summarizer::Summarizer() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
Summarizer::~Summarizer() = default;

void Summarizer::Summarize(const std::string& input_path, const std::string& output_path,
                           DocumentType type) {
  const std::string stop_words = StopWordPath();
  // The cast keeps the number, so DocumentType and DocType must agree value by value.
  quillet::SummarizeDocument(impl_->doc, input_path.c_str(), output_path.c_str(),
                             stop_words.c_str(), static_cast<quillet::DocType>(type));
}
#else
// The pipeline is not in the tree yet: no summary file is written.
struct Summarizer::Impl {};
Summarizer::Summarizer() : impl_(std::make_unique<Impl>()) {}
Summarizer::~Summarizer() = default;
void Summarizer::Summarize(const std::string&, const std::string&, DocumentType) {}
#endif

}  // namespace quillet::api
