#include "quillet/summarizer.h"

#include "quillet/fixed_paths.h"
#include "summarizer/pipeline/parser.h"

namespace quillet::api {

struct Summarizer::Impl {
  quillet::CReadFile doc;
};

Summarizer::Summarizer() : impl_(std::make_unique<Impl>()) { SetTermSearch(true); }

Summarizer::~Summarizer() = default;

void Summarizer::Summarize(const std::string& input_path, const std::string& output_path,
                           DocumentType type) {
  const std::string stop_words = StopWordPath();
  quillet::SummarizeDocument(impl_->doc, input_path.c_str(), output_path.c_str(), stop_words.c_str(),
                             static_cast<quillet::DocType>(type));
}

void Summarizer::SetTermSearch(bool on) { impl_->doc.Keywords1().SetTermSearch(on); }

}  // namespace quillet::api
