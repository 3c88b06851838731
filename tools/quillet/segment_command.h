// `quillet segment [FILE|-]`: runs the analyzer alone and prints each input
// line's words as word/tag separated by spaces, one output line per input
// line, each word spelled as the input wrote it.
#ifndef QUILLET_TOOLS_QUILLET_SEGMENT_COMMAND_H_
#define QUILLET_TOOLS_QUILLET_SEGMENT_COMMAND_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexora/analyzer.h"
#include "quillet/summarizer.h"
#include "tools/quillet/document.h"
#include "tools/quillet/encoding.h"

namespace quillet::cli {

// Bytes of a line analysed at once, at most (see NextPieceEnd).
inline constexpr size_t kPieceBytes = 1 << 20;

struct SegmentOptions {
  std::string input = "-";
  std::string output;  // empty: standard output
  EncodingChoice encoding = EncodingChoice::kAuto;
  EncodingChoice output_encoding = EncodingChoice::kAuto;  // auto: the input's
  uint64_t max_input_bytes = kDefaultMaxInputBytes;        // larger input fails
};

// RETURNS: the exit status, 0 or 1 (unreadable or too large input,
// unwritable output).
int RunSegment(const SegmentOptions& options, const api::Model& model);

// Whether a word is only blanks (ASCII white space or ideographic spaces);
// such words are left out of segment output, where a space separates words.
bool IsBlankWord(std::string_view word);

// Lowercases A-Z in place, stepping over both bytes of a GBK character, as
// the summarizing pipeline does before analysis.
void LowercaseAscii(std::string& gbk);

// The words of GBK lines, as `quillet segment` prints them: the analyzer's
// words of the line with its ASCII letters lowercased (as the summarizing
// pipeline analyses), each given as the line wrote it ("iPhone", not
// "iphone"), without words that are only blanks. One per thread; borrows the
// model.
class LineSegmenter {
 public:
  explicit LineSegmenter(const lexora::Model& model) : analyzer_(model) {}
  // A 0 byte ends the line. Words view this object's memory until the next
  // call. RETURNS: false when the analysis ran out of memory.
  bool Segment(std::string_view gbk_line, std::vector<lexora::Token>* words);

 private:
  lexora::Analyzer analyzer_;
  std::string original_;  // the line as given
  std::string line_;      // the line as analysed
  std::vector<lexora::Token> tokens_;
};

// Pieces of a long line: the end of the piece of `line` from `start`, just
// after the last sentence end or white space within max_bytes of start (the
// analyzer cuts there anyway, so the pieces analyse exactly as the line), or
// after the first one past max_bytes when none lies within; the line's end
// when it comes first. REQUIRES: start at a character boundary.
size_t NextPieceEnd(std::string_view line, size_t start, size_t max_bytes);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_SEGMENT_COMMAND_H_
