// The stop-word file "StopWord.dic": a count, then length-prefixed words in
// ascending byte order, as the binary search of the look-up needs.
#ifndef QUILLET_TOOLS_DATATOOL_STOP_WORD_FILE_H_
#define QUILLET_TOOLS_DATATOOL_STOP_WORD_FILE_H_

#include <string>
#include <vector>

#include "tools/datatool/status.h"

namespace quillet::datatool {

// Longest word the length byte can hold.
inline constexpr size_t kMaxStopWordBytes = 255;

// Sorts the GBK words by unsigned bytes, drops repeats, refuses an empty word,
// one over kMaxStopWordBytes or one holding a NUL byte, and serializes them.
Status WriteStopWords(std::vector<std::string> words, std::string* bytes);

}  // namespace quillet::datatool

#endif  // QUILLET_TOOLS_DATATOOL_STOP_WORD_FILE_H_
