// Summaries of documents held in memory.
//
// A Model holds what every summary reads: the analyzer's model (dictionary,
// additions, tag statistics) and the stop-word list of a data folder. It is
// loaded once and immutable afterwards: any number of threads may share one.
// A Summarizer holds the working state of one summary at a time; use one per
// thread. Failures come back as a Status with a reason, never as a crash or
// an exception.
#ifndef QUILLET_INCLUDE_QUILLET_SUMMARIZER_H_
#define QUILLET_INCLUDE_QUILLET_SUMMARIZER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lexora/model.h"
#include "quillet/export.h"
#include "quillet/summary.h"

namespace quillet::api {

enum class DocumentType { kHtml = 1, kText = 2 };

struct SummarizeOptions {
  // The design's own output: single-word keywords and the design's abstract,
  // exactly the summary file of Parser(). Off (the default mode): recurring
  // runs of two or three adjacent words become one keyword (a term), and a
  // document with a sentence never gets an empty abstract.
  bool design = false;
  // How many keywords Summary::keywords keeps, at most, heaviest first;
  // nullopt keeps all. In either mode; the keyword block (the summary file)
  // keeps every keyword.
  std::optional<uint32_t> top_k;
  // The abstract's length, in the default mode only; at most one of the two.
  // abstract_bytes: about this many bytes of the GBK text (a Chinese
  // character counts two), 1 to kMaxAbstractBytes: sentences are taken up to
  // it and topped up to three quarters of it. abstract_ratio: this share of
  // the document's sentences, above 0 and at most 1, without a byte limit.
  // Neither: the design's length (a share of 0.15 of the sentences, within
  // 400 bytes, topped up to 300).
  std::optional<int32_t> abstract_bytes;
  std::optional<double> abstract_ratio;
};

inline constexpr int32_t kMaxAbstractBytes = 1 << 30;

// Whether `options` can be used: abstract_bytes within 1 to
// kMaxAbstractBytes, abstract_ratio above 0 and at most 1, not both, and
// neither with `design`. RETURNS: OK, or kInvalidArgument with a one-line
// reason that names the field ("abstract_bytes must be ...").
QUILLET_API Status CheckSummarizeOptions(const SummarizeOptions& options);

class Summarizer;

class QUILLET_API Model {
 public:
  // Loads the analyzer's model (lexora::Model::Load, with `user_entries` as
  // extra "Modify.txt" lines) and "StopWord.dic" from `folder`; an empty
  // folder means the default data folder (DefaultFolder()).
  // RETURNS: OK with *model set; else *model reset and the analyzer's codes
  // (kNotFound, kIOError, kCorruption, kInvalidArgument, kOutOfMemory), or
  // kNotFound / kIOError for "StopWord.dic".
  static Status Load(std::string_view folder, std::shared_ptr<const Model>* model);
  static Status Load(std::string_view folder, std::span<const std::string> user_entries,
                     std::shared_ptr<const Model>* model);
  // The data folder that Parser() and the analyzer's C functions read, with a
  // trailing "/".
  static std::string DefaultFolder();

  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // The analyzer's model, for lexora::Analyzer objects of the caller's own.
  const lexora::Model& analyzer_model() const;
  // The folder it was loaded from, with a trailing "/".
  const std::string& folder() const;

 private:
  friend class Summarizer;
  struct Impl;
  explicit Model(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

class QUILLET_API Summarizer {
 public:
  // Shares `model` (kept alive as long as the Summarizer). Allocates its
  // working state at the first call.
  explicit Summarizer(std::shared_ptr<const Model> model);
  ~Summarizer();
  Summarizer(const Summarizer&) = delete;
  Summarizer& operator=(const Summarizer&) = delete;

  // Summarizes the GBK document `bytes` (reading stops at a 0 byte) as HTML
  // or plain text and replaces *summary.
  // RETURNS: OK; kInvalidArgument for a type that is neither or for options
  // that CheckSummarizeOptions refuses (*summary is then empty); kOutOfMemory
  // when the document's summary could not get its memory (*summary is then
  // empty and the Summarizer stays usable for the next document).
  Status Summarize(std::string_view bytes, DocumentType type, const SummarizeOptions& options,
                   Summary* summary);
  // The same for a document handed over: its buffer is read in place, with
  // no copy, and freed once read, so that a large document's bytes are not
  // held through the rest of the summary. `bytes` is left empty.
  Status Summarize(std::string&& bytes, DocumentType type, const SummarizeOptions& options, Summary* summary);
  // The same for a NUL-terminated document (null reads as empty).
  Status Summarize(const char* bytes, DocumentType type, const SummarizeOptions& options, Summary* summary);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillet::api

#endif  // QUILLET_INCLUDE_QUILLET_SUMMARIZER_H_
