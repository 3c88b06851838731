// `quillet segment [FILE|-]`: runs the analyzer alone and prints each input
// line's words as word/tag separated by spaces, one output line per input line.
#ifndef QUILLET_TOOLS_QUILLET_SEGMENT_COMMAND_H_
#define QUILLET_TOOLS_QUILLET_SEGMENT_COMMAND_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/quillet/document.h"
#include "tools/quillet/encoding.h"

namespace quillet::api {
class Segmenter;
}

namespace quillet::cli {

struct SegmentOptions {
  std::string input = "-";
  std::string output;  // empty: standard output
  EncodingChoice encoding = EncodingChoice::kAuto;
  EncodingChoice output_encoding = EncodingChoice::kAuto;  // auto: the input's
  uint64_t max_input_bytes = kDefaultMaxInputBytes;        // larger input fails
};

// RETURNS: the exit status, 0 or 1 (unreadable or too large input,
// unwritable output).
int RunSegment(const SegmentOptions& options);

// Whether a word is only blanks (ASCII white space or ideographic spaces);
// such words are left out of segment output, where a space separates words.
bool IsBlankWord(std::string_view word);

// One GBK line (no line end) as "word/tag word/tag ..." in GBK. Words that
// are only blanks are left out, since the space separates the words.
std::string SegmentLine(api::Segmenter& segmenter, std::string_view gbk_line);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_SEGMENT_COMMAND_H_
