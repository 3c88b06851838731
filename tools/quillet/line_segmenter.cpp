#include "tools/quillet/line_segmenter.h"

namespace quillet::cli {

bool AllBlanks(std::string_view w) {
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

bool LowercaseAscii(std::string& text) {
  bool changed = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
      ++i;
    } else if (b >= 'A' && b <= 'Z') {
      text[i] = static_cast<char>(b + 0x20);
      changed = true;
    }
  }
  return changed;
}

bool LineSegmenter::Segment(std::string_view gbk_line, std::vector<lexora::Token>* words) {
  gbk_line = gbk_line.substr(0, gbk_line.find('\0'));
  line_.assign(gbk_line);
  const bool lowered = LowercaseAscii(line_);
  if (lowered) original_.assign(gbk_line);
  const std::string_view given = lowered ? original_ : line_;
  if (!analyzer_.Analyse(line_, words).ok()) return false;
  // The words kept move up in place over the blanks left out. A word is the
  // analysed line's span at its offset, so only lowercasing makes it differ
  // from the line as given.
  lexora::Token* const all = words->data();
  const size_t count = words->size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    lexora::Token& t = all[i];
    // Lowercasing keeps every byte in place: the word's span of the line
    // as given is the word as written.
    if (lowered && t.has_offset() && t.offset + t.length <= given.size() && t.length == t.word.size()) {
      t.word = given.substr(t.offset, t.length);
    }
    if (IsBlankWord(t.word)) continue;
    if (kept != i) all[kept] = t;
    ++kept;
  }
  words->resize(kept);
  return true;
}

}  // namespace quillet::cli
