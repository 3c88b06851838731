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
#include "tools/quillet/line_segmenter.h"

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

// Pieces of a long line: the end of the piece of `line` from `start`, just
// after the last sentence end or white space within max_bytes of start (the
// analyzer cuts there anyway, so the pieces analyse exactly as the line), or
// after the first one past max_bytes when none lies within; the line's end
// when it comes first. REQUIRES: start at a character boundary.
size_t NextPieceEnd(std::string_view line, size_t start, size_t max_bytes);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_SEGMENT_COMMAND_H_
