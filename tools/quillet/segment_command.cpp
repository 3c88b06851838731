#include "tools/quillet/segment_command.h"

#include <unistd.h>

#include "quillet/segmenter.h"
#include "tools/quillet/document.h"
#include "tools/quillet/output_target.h"
#include "tools/quillet/progress.h"
#include "tools/quillet/terminal.h"

namespace quillet::cli {
namespace {

constexpr size_t kFlushBytes = 1 << 16;

}  // namespace

bool IsBlankWord(std::string_view w) {
  size_t i = 0;
  while (i < w.size()) {
    if (w[i] == ' ' || w[i] == '\t' || w[i] == '\r' || w[i] == '\n') {
      ++i;
    } else if (w.substr(i, 2) == "\xA1\xA1") {  // ideographic space
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

std::string SegmentLine(api::Segmenter& segmenter, std::string_view gbk_line) {
  std::string out;
  for (const api::Token& t : segmenter.Segment(gbk_line)) {
    if (IsBlankWord(t.word)) continue;
    if (!out.empty()) out += ' ';
    out += t.text;
  }
  return out;
}

int RunSegment(const SegmentOptions& options) {
  std::string bytes;
  std::string reason;
  const std::string name = options.input == "-" ? std::string("standard input") : options.input;
  if (!ReadInput(options.input, &bytes, &reason, options.max_input_bytes)) {
    ReportError((name + ": " + reason).c_str());
    return 1;
  }
  OutputTarget out(options.output);
  if (!out.Open()) {
    ReportError(("cannot write " + out.error()).c_str());
    return 1;
  }
  GbkText text = ToEngineText(bytes, options.encoding, false);
  bytes.clear();
  bool to_utf8 = text.from_utf8;
  if (options.output_encoding != EncodingChoice::kAuto) to_utf8 = options.output_encoding == EncodingChoice::kUtf8;
  for (char& c : text.bytes) {
    if (c == '\0') c = ' ';  // a 0 byte would end the analyzer's text
  }

  api::Segmenter segmenter;
  Progress progress(text.bytes.size(), "bytes");
  const bool bar_shares_terminal = out.is_stdout() && isatty(STDOUT_FILENO) == 1;
  std::string pending;  // GBK output not yet written
  auto flush = [&]() {
    if (pending.empty()) return;
    if (bar_shares_terminal) progress.Clear();
    out.Write(to_utf8 ? GbkToUtf8(pending) : pending);
    pending.clear();
  };
  // '\n' never occurs as the second byte of a GBK character, so lines can be
  // cut on it before decoding.
  const std::string_view all = text.bytes;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    const bool has_newline = end != std::string_view::npos;
    if (!has_newline) end = all.size();
    std::string_view line = all.substr(start, end - start);
    const bool has_cr = !line.empty() && line.back() == '\r';
    if (has_cr) line.remove_suffix(1);
    pending += SegmentLine(segmenter, line);
    if (has_cr) pending += '\r';
    if (has_newline) pending += '\n';
    start = has_newline ? end + 1 : end;
    if (pending.size() >= kFlushBytes) flush();
    progress.Update(start);
  }
  flush();
  progress.Clear();
  if (!out.Commit()) {
    ReportError(("cannot write " + out.error()).c_str());
    return 1;
  }
  return 0;
}

}  // namespace quillet::cli
