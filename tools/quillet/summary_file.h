// Reads a summary file back into its parts: the keyword block
// ("关键词：" CR LF, then <keywords>word</keywords><weight>w</weight> entries),
// the title block and the abstract block, all GBK. Never fails: whatever
// cannot be read as a block is left out.
#ifndef QUILLET_TOOLS_QUILLET_SUMMARY_FILE_H_
#define QUILLET_TOOLS_QUILLET_SUMMARY_FILE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::cli {

struct Keyword {
  std::string word;         // GBK
  std::string weight_text;  // as written, e.g. "0.572621"
  double weight = 0.0;
};

struct Summary {
  bool has_keyword_block = false;  // false when the input could not be read
  std::vector<Keyword> keywords;
  std::string title;                  // GBK; empty when the document has none
  std::optional<std::string> abstract;  // GBK; nullopt when no abstract heading
};

Summary ParseSummary(std::string_view file);

// Cuts an abstract (sentences written back to back) into sentences at
// sentence-ending marks: a full-width 。！？；… run (with the closing marks
// after it), or an ASCII ! ? ; or full stop (not after a capital, as in U.S.)
// that is followed by the end, a capital or a double-byte character. The
// sentences are written without separators, so this is a best reading. Every
// byte of the input lands in exactly one piece, in order.
std::vector<std::string> SplitSentences(std::string_view gbk);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_SUMMARY_FILE_H_
