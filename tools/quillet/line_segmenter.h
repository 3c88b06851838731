// The words of GBK lines as `quillet segment` and the Python package give
// them: analysed lowercased, written as the line wrote them.
#ifndef QUILLET_TOOLS_QUILLET_LINE_SEGMENTER_H_
#define QUILLET_TOOLS_QUILLET_LINE_SEGMENTER_H_

#include <string>
#include <string_view>
#include <vector>

#include "lexora/analyzer.h"
#include "lexora/model.h"

namespace quillet::cli {

// Whether a text is only blanks (ASCII white space or ideographic spaces).
bool AllBlanks(std::string_view text);
// Whether a word is only blanks; such words are left out of segment output,
// where a space separates words. Most words are told by their first byte.
inline bool IsBlankWord(std::string_view word) {
  if (word.empty()) return true;
  const char c = word[0];
  if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\xA1') return false;
  return AllBlanks(word);
}

// Lowercases A-Z in place, stepping over both bytes of a GBK character, as
// the summarizing pipeline does before analysis. RETURNS: whether it changed
// a letter.
bool LowercaseAscii(std::string& gbk);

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
  std::string original_;  // the line as given, when lowercasing changed it
  std::string line_;      // the line as analysed
};

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_LINE_SEGMENTER_H_
