// A document's summary as a structured value: its title, keywords and
// abstract, and the three blocks of the summary file exactly as the pipeline
// writes them (GBK bytes). A plain value: copy it, keep it, use it anywhere.
#ifndef QUILLET_INCLUDE_QUILLET_SUMMARY_H_
#define QUILLET_INCLUDE_QUILLET_SUMMARY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lexora/status.h"
#include "quillet/export.h"

namespace quillet::api {

using lexora::Status;
using lexora::StatusCode;

struct Keyword {
  std::string text;     // GBK
  double weight = 0.0;  // as computed (the summary file prints it with six decimals)
  bool term = false;    // a run of two or three words that recurs in the document
};

struct AbstractSentence {
  std::string text;    // GBK, with the final mark the abstract gives it
  uint32_t index = 0;  // the sentence's number in document order, from 0 (the title counts)
};

struct QUILLET_API Summary {
  // The title as the summary file holds it (an HTML page's title, as the
  // analysis saw it: ASCII letters lowercased); nullopt when the document has
  // none.
  std::optional<std::string> title;
  // The same title as the page wrote it, for people to read: letter case
  // kept, character references decoded. Set exactly when `title` is.
  std::optional<std::string> display_title;
  std::vector<Keyword> keywords;            // in the order of the keyword block
  std::vector<AbstractSentence> abstract;   // in document order
  // The summary file's blocks: the keyword block is empty for an empty
  // document, the abstract block when no abstract was chosen.
  std::string keyword_block;
  std::string title_block;
  std::string abstract_block;

  // The summary file's bytes: the three blocks in order.
  std::string FileBytes() const;
  // The abstract as people read it (GBK): its sentences without spaces at
  // their ends, empty ones left out, joined by a space where a sentence
  // ending in an ASCII character meets one starting with one (Latin text:
  // "city." and "The" give "city. The") and by nothing otherwise (Chinese
  // text). Empty when there is no abstract. The abstract block keeps its own
  // bytes.
  std::string ReadableAbstract() const;
};

// Writes summary.FileBytes() to path (created or truncated). RETURNS: OK, or
// kIOError naming the path and the reason.
QUILLET_API Status WriteSummaryFile(const Summary& summary, const std::string& path);

}  // namespace quillet::api

#endif  // QUILLET_INCLUDE_QUILLET_SUMMARY_H_
