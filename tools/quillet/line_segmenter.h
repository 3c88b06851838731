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

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_LINE_SEGMENTER_H_
