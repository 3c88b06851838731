// PorterStem with a memory of the words it has stemmed, for callers that stem
// the same words again and again (every occurrence of every English word of a
// document). Per-call state: one thread at a time; any number of memos may
// stem at once. Its memory is bounded: past kMaxWords distinct words it
// forgets them all and starts afresh.
#ifndef QUILLET_STEMMER_STEM_MEMO_H_
#define QUILLET_STEMMER_STEM_MEMO_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quillet {

class StemMemo {
 public:
  static constexpr size_t kMaxWords = 1 << 16;
  // Longer words are stemmed without the memory.
  static constexpr size_t kMaxRememberedBytes = 64;

  // Does what PorterStem (word) does to the NUL-terminated word, byte for byte.
  // Throws std::bad_alloc only.
  void Stem(char* word);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> stems_;
};

}  // namespace quillet

#endif  // QUILLET_STEMMER_STEM_MEMO_H_
