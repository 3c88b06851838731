#include "tools/quillet/line_segmenter.h"

namespace quillet::cli {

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
  original_.assign(gbk_line.substr(0, gbk_line.find('\0')));
  line_.assign(original_);
  LowercaseAscii(line_);
  if (!analyzer_.Analyse(line_, &tokens_).ok()) return false;
  words->clear();
  for (lexora::Token t : tokens_) {
    // Lowercasing keeps every byte in place: the word's span of the line
    // as given is the word as written.
    if (t.has_offset() && t.offset + t.length <= original_.size() && t.length == t.word.size()) {
      t.word = std::string_view(original_).substr(t.offset, t.length);
    }
    if (!IsBlankWord(t.word)) words->push_back(t);
  }
  return true;
}

}  // namespace quillet::cli
