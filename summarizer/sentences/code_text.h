// ReadsAsCode: whether a sentence's text reads as commands or program code
// rather than prose, judged on its bytes alone (GBK; a byte of 0x80 or more
// begins a two-byte character, which counts as a letter). Pure function.
#ifndef QUILLET_SUMMARIZER_SENTENCES_CODE_TEXT_H_
#define QUILLET_SUMMARIZER_SENTENCES_CODE_TEXT_H_

#include <string_view>

namespace quillet {

// True when the text begins with a shell prompt ("# ", "$ ", "% " or "> "
// before a lowercase letter), holds two or more such prompts (command lines
// whose breaks were joined), or has few letters between many code symbols
// (= / \ _ { } [ ] < > | $ # ~ ` * & % @ ^ + and option dashes such as " -v").
bool ReadsAsCode(std::string_view text);

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_SENTENCES_CODE_TEXT_H_
