// Summarizes documents into summary files, for `quillet summarize`.
//
// Owns one pipeline object, and through it the process's one analyzer engine,
// for its whole life: the data files are loaded once however many documents
// are summarized. No other Summarizer or Segmenter may live at the same time
// in the process. Not thread-safe.
#ifndef QUILLET_INCLUDE_QUILLET_SUMMARIZER_H_
#define QUILLET_INCLUDE_QUILLET_SUMMARIZER_H_

#include <memory>
#include <string>

#include "quillet/export.h"

namespace quillet::api {

enum class DocumentType { kByExtension = 0, kHtml = 1, kText = 2 };

class QUILLET_API Summarizer {
 public:
  Summarizer();  // starts the analyzer and loads the stop words once
  ~Summarizer();
  Summarizer(const Summarizer&) = delete;
  Summarizer& operator=(const Summarizer&) = delete;

  // Reads the GBK document at input_path and writes its summary file (keyword,
  // title and abstract blocks, GBK) to output_path, with the stop words of
  // the data folder. Failures are silent, as in the pipeline: an unreadable
  // input gives a summary without keyword block; an unwritable output, no file.
  void Summarize(const std::string& input_path, const std::string& output_path,
                 DocumentType type);

  // Whether recurring runs of two or three words become one keyword (a term)
  // in the following summaries. On by default; off gives single-word keywords
  // and the same summary file as Parser.
  void SetTermSearch(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillet::api

#endif  // QUILLET_INCLUDE_QUILLET_SUMMARIZER_H_
