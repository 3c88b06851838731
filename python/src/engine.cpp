#include "python/src/engine.h"

#include <new>
#include <unordered_map>
#include <utility>

#include "lexora/analyzer.h"
#include "python/src/gbk_text.h"
#include "tools/quillet/line_segmenter.h"

namespace quillet::python {

using lexora::Status;
using lexora::StatusCode;

// One thread's working state. The segmenter borrows the model that the
// Engine (and the summarizer) keep alive.
struct Engine::Worker {
  explicit Worker(const std::shared_ptr<const api::Model>& model)
      : summarizer(model), segmenter(model->analyzer_model()) {}

  api::Summarizer summarizer;
  cli::LineSegmenter segmenter;  // the words as `quillet segment` gives them
  std::vector<lexora::Token> tokens;
};

// A working state taken from the pool for one call, given back at its end.
class Engine::Lease {
 public:
  explicit Lease(Engine& engine) : engine_(engine) {
    {
      std::lock_guard<std::mutex> lock(engine_.mu_);
      if (!engine_.idle_.empty()) {
        worker_ = std::move(engine_.idle_.back());
        engine_.idle_.pop_back();
      }
    }
    if (!worker_) worker_ = std::make_unique<Worker>(engine_.model_);
  }
  ~Lease() {
    std::lock_guard<std::mutex> lock(engine_.mu_);
    try {
      engine_.idle_.push_back(std::move(worker_));
    } catch (const std::bad_alloc&) {
      // The state is dropped with the lease; the next call makes another.
    }
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  Worker* operator->() const { return worker_.get(); }

 private:
  Engine& engine_;
  std::unique_ptr<Worker> worker_;
};

Engine::Engine(std::shared_ptr<const api::Model> model) : model_(std::move(model)) {}

Engine::~Engine() = default;

Status Engine::Load(const std::string& folder, const std::vector<std::string>& user_entries,
                    std::unique_ptr<Engine>* engine) {
  engine->reset();
  std::shared_ptr<const api::Model> model;
  Status status = api::Model::Load(folder, user_entries, &model);
  if (!status.ok()) return status;
  try {
    engine->reset(new Engine(std::move(model)));
  } catch (const std::bad_alloc&) {
    return Status(StatusCode::kOutOfMemory, "loading the data folder");
  }
  return Status();
}

size_t Engine::idle_states() {
  std::lock_guard<std::mutex> lock(mu_);
  return idle_.size();
}

Status Engine::Summarize(std::string gbk, bool html, const api::SummarizeOptions& options,
                         api::Summary* summary) {
  try {
    Lease worker(*this);
    return worker->summarizer.Summarize(std::move(gbk), html ? api::DocumentType::kHtml : api::DocumentType::kText,
                                        options, summary);
  } catch (const std::bad_alloc&) {
    return Status(StatusCode::kOutOfMemory, "summarizing");
  }
}

namespace {

// Gives each distinct (word, tag) of a call one form, decoded once.
class FormIndex {
 public:
  explicit FormIndex(Words* words) : words_(words) {}

  uint32_t Of(std::string_view word, std::string_view tag) {
    key_.assign(word);
    key_ += '/';
    key_ += tag;
    auto [it, added] = forms_.try_emplace(key_, static_cast<uint32_t>(words_->forms.size()));
    if (added) {
      Words::Form f;
      f.chars_begin = words_->chars.size();
      f.max_char = DecodeGbk(word, &words_->chars);
      f.chars_size = static_cast<uint32_t>(words_->chars.size() - f.chars_begin);
      f.tag = TagOf(tag);
      words_->forms.push_back(f);
    }
    return it->second;
  }

 private:
  uint32_t TagOf(std::string_view tag) {
    for (size_t i = 0; i < words_->tags.size(); ++i) {
      if (words_->tags[i] == tag) return static_cast<uint32_t>(i);
    }
    words_->tags.emplace_back(tag);
    return static_cast<uint32_t>(words_->tags.size() - 1);
  }

  Words* words_;
  std::string key_;  // "word/tag", reused
  std::unordered_map<std::string, uint32_t> forms_;
};

// Turns increasing byte offsets into code point offsets, walking the
// characters' starting bytes once.
class OffsetMap {
 public:
  explicit OffsetMap(const std::vector<uint32_t>& starts) : starts_(starts) {}

  // The characters that hold the bytes [begin, end): a word always starts
  // and ends at a character's edge, unless the engine paired a byte of one
  // character with the next (then the characters around it are taken).
  void Map(uint64_t begin, uint64_t end, uint64_t* first, uint64_t* last) {
    const size_t chars = starts_.size() - 1;
    while (at_ < chars && starts_[at_ + 1] <= begin) ++at_;
    *first = at_;
    size_t k = at_;
    while (k < chars && starts_[k] < end) ++k;
    *last = k;
  }
  uint64_t at() const { return at_; }

 private:
  const std::vector<uint32_t>& starts_;
  size_t at_ = 0;
};

}  // namespace

Status Engine::Segment(std::string_view gbk, const std::vector<uint32_t>* char_starts, Words* words) {
  try {
    Lease worker(*this);
    FormIndex forms(words);
    std::optional<OffsetMap> offsets;
    if (char_starts != nullptr) offsets.emplace(*char_starts);
    const std::string_view all = gbk;
    // '\n' is never the second byte of a GBK character: lines are cut on it
    // before decoding, as `quillet segment` does.
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\n', start);
      const bool has_newline = end != std::string_view::npos;
      if (!has_newline) end = all.size();
      std::string_view line = all.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!worker->segmenter.Segment(line, &worker->tokens)) return Status(StatusCode::kOutOfMemory, "segmenting");
      for (const lexora::Token& t : worker->tokens) {
        Words::Word w;
        w.form = forms.Of(t.word, t.tag);
        if (offsets) {
          if (t.has_offset()) {
            offsets->Map(start + t.offset, start + t.offset + t.length, &w.start, &w.end);
          } else {
            w.start = w.end = offsets->at();
          }
        }
        words->words.push_back(w);
      }
      start = has_newline ? end + 1 : end;
    }
    return Status();
  } catch (const std::bad_alloc&) {
    *words = Words();
    return Status(StatusCode::kOutOfMemory, "segmenting");
  }
}

}  // namespace quillet::python
