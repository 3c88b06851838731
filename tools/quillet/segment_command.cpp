#include "tools/quillet/segment_command.h"

#include <unistd.h>

#include <new>

#include "lexora/analyzer.h"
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

void LowercaseAscii(std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
      ++i;
    } else if (b >= 'A' && b <= 'Z') {
      text[i] = static_cast<char>(b + 0x20);
    }
  }
}

bool LineSegmenter::Segment(std::string_view gbk_line, std::vector<lexora::Token>* words) {
  line_.assign(gbk_line.substr(0, gbk_line.find('\0')));
  LowercaseAscii(line_);
  if (!analyzer_.Analyse(line_, &tokens_).ok()) return false;
  words->clear();
  for (const lexora::Token& t : tokens_) {
    if (!IsBlankWord(t.word)) words->push_back(t);
  }
  return true;
}

std::string SegmentLine(LineSegmenter& segmenter, std::string_view gbk_line) {
  std::string out;
  std::vector<lexora::Token> words;
  if (!segmenter.Segment(gbk_line, &words)) throw std::bad_alloc();
  for (const lexora::Token& t : words) {
    if (!out.empty()) out += ' ';
    out += t.word;
    out += '/';
    out += t.tag;
  }
  return out;
}

int RunSegment(const SegmentOptions& options, const api::Model& model) {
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

  LineSegmenter segmenter(model.analyzer_model());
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
