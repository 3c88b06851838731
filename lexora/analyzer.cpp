// lexora::Analyzer: a RunState over a Model's LexModel, with its results
// turned into tokens.
#include "lexora/analyzer.h"

#include <cstring>
#include <new>

#include "lexora/lex_model.h"
#include "lexora/model_impl.h"
#include "lexora/pos_tag.h"
#include "lexora/run_state.h"

namespace lexora {

struct Analyzer::Impl {
  explicit Impl(const quillet::LexModel& model) : run(model) {}

  // Runs the text (up to its first 0 byte) and fills *tokens with views of
  // the results. Throws std::bad_alloc only.
  void Analyse(std::string_view text, std::vector<Token>* tokens) {
    tokens->clear();
    if (!text.empty()) {
      const void* zero = std::memchr(text.data(), '\0', text.size());
      if (zero != nullptr) text = text.substr(0, static_cast<const char*>(zero) - text.data());
    }
    run.Run(text);
    quillet::ResultList& results = run.results();
    const size_t count = results.size();
    tag_texts.resize(3 * count);
    // Each token is written where it stays, field by field: a token made
    // aside and copied in is read back in wider moves than it was written
    // in, which the processor cannot forward from its stores.
    tokens->resize(count);
    Token* out = tokens->data();
    for (size_t i = 0; i < count; ++i) {
      const quillet::ResultList::Record& record = results.at(i);
      char* word = results.text(i);
      if (record.tag == quillet::kTagLatin) quillet::LowerLatinLetters(word);
      char* tag = tag_texts.data() + 3 * i;
      const int tag_length = quillet::TagText(record.tag, tag);
      Token& token = out[i];
      token.word = std::string_view(word, record.length);
      token.tag = std::string_view(tag, static_cast<size_t>(tag_length));
      token.tag_value = static_cast<int16_t>(record.tag);
      token.value = record.doc_freq;
      const bool placed = record.input_offset != quillet::kNoInputOffset;
      token.offset = placed ? static_cast<size_t>(record.input_offset) : Token::kNoOffset;
      token.length = placed ? record.length : 0;
    }
  }

  quillet::RunState run;
  std::vector<char> tag_texts;  // 3 bytes a token: the tag letters, NUL-padded
  std::vector<Token> views;     // scratch of the owned-token overload
};

Analyzer::Analyzer(const Model& model) noexcept : model_(model) {}
Analyzer::~Analyzer() = default;

void Analyzer::ReleaseMemory() noexcept { impl_.reset(); }

Status Analyzer::Analyse(std::string_view text, std::vector<Token>* tokens) {
  try {
    if (impl_ == nullptr) impl_ = std::make_unique<Impl>(model_.impl_->model);
    impl_->Analyse(text, tokens);
    return Status();
  } catch (const std::bad_alloc&) {
    tokens->clear();
    return Status(StatusCode::kOutOfMemory, "analysing");
  }
}

Status Analyzer::Analyse(std::string_view text, std::vector<OwnedToken>* tokens) {
  try {
    if (impl_ == nullptr) impl_ = std::make_unique<Impl>(model_.impl_->model);
    impl_->Analyse(text, &impl_->views);
    // Reuses the strings of earlier calls where the vector keeps them.
    tokens->resize(impl_->views.size());
    for (size_t i = 0; i < impl_->views.size(); ++i) {
      const Token& view = impl_->views[i];
      OwnedToken& owned = (*tokens)[i];
      owned.word.assign(view.word);
      owned.tag.assign(view.tag);
      owned.tag_value = view.tag_value;
      owned.value = view.value;
      owned.offset = view.offset;
      owned.length = view.length;
    }
    return Status();
  } catch (const std::bad_alloc&) {
    tokens->clear();
    return Status(StatusCode::kOutOfMemory, "analysing");
  }
}

}  // namespace lexora
