// The engine behind a quillet.Analyzer: one loaded model (dictionary,
// additions, tag statistics, stop words) and a small pool of per-thread
// working states on it (an api::Summarizer and a lexora::Analyzer each).
// A call takes a working state from the pool, or makes one when all are in
// use, and gives it back when done, so any number of threads may call one
// Engine at once, and the pool holds no more states than ran together.
// Calls never touch Python objects: the binding converts before and after,
// and releases the GIL around them. Failures come back as a Status.
#ifndef QUILLET_PYTHON_SRC_ENGINE_H_
#define QUILLET_PYTHON_SRC_ENGINE_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexora/status.h"
#include "quillet/summarizer.h"

namespace quillet::python {

// The words of a text, decoded, with their tags and places. A word that
// recurs with the same tag is decoded once: `forms` holds each distinct
// (word, tag), `words` each word of the text in order.
struct Words {
  struct Form {
    uint64_t chars_begin = 0;  // the word's code points: chars[chars_begin, + chars_size)
    uint32_t chars_size = 0;
    uint32_t max_char = 0;     // its largest code point
    uint32_t tag = 0;          // index into tags
  };
  struct Word {
    uint32_t form = 0;         // index into forms
    uint64_t start = 0;        // code point offsets of the word in the input (when asked)
    uint64_t end = 0;
  };
  std::u32string chars;
  std::vector<Form> forms;
  std::vector<Word> words;
  std::vector<std::string> tags;  // the distinct tags, ASCII letters
};

class Engine {
 public:
  // Loads the model from `folder` (with a trailing "/" or not), adding the
  // GBK "Modify.txt" lines `user_entries`.
  // RETURNS: OK with *engine set, or api::Model::Load's failure.
  static lexora::Status Load(const std::string& folder, const std::vector<std::string>& user_entries,
                             std::unique_ptr<Engine>* engine);

  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The folder the model came from, with a trailing "/".
  const std::string& folder() const { return model_->folder(); }

  // How many working states wait in the pool: as many as calls ever ran at
  // once (once no call runs).
  size_t idle_states();

  // Summarizes the GBK document `gbk` (freed once read). RETURNS:
  // api::Summarizer::Summarize's status (kOutOfMemory when the summary could
  // not get its memory).
  lexora::Status Summarize(std::string gbk, bool html, const api::SummarizeOptions& options,
                           api::Summary* summary);

  // The words of `gbk` as `quillet segment` gives them: line by line ("\n",
  // with a "\r" before it dropped), analysed with ASCII letters lowercased,
  // each word spelled as `gbk` writes it, words that are only blanks left
  // out. When char_starts is not null (EncodeGbk's, for the same text), each
  // word gets its code point offsets in the input.
  // REQUIRES: no 0 byte in gbk. RETURNS: OK, or kOutOfMemory.
  lexora::Status Segment(std::string_view gbk, const std::vector<uint32_t>* char_starts, Words* words);

 private:
  struct Worker;
  class Lease;

  explicit Engine(std::shared_ptr<const api::Model> model);

  std::shared_ptr<const api::Model> model_;
  std::mutex mu_;                                 // guards idle_
  std::vector<std::unique_ptr<Worker>> idle_;  // working states not in use
};

}  // namespace quillet::python

#endif  // QUILLET_PYTHON_SRC_ENGINE_H_
