#include "stemmer/stem_memo.h"

#include <cstring>

#include "stemmer/porter_stemmer.h"

namespace quillet {

void StemMemo::Stem(char* word) {
  const std::string_view text(word);
  // PorterStem leaves these alone: no look-up needed.
  if (text.size() < 3) return;
  if (text.size() > kMaxRememberedBytes) {
    PorterStem(word);
    return;
  }
  if (auto found = stems_.find(text); found != stems_.end()) {
    // A stem is never longer than its word, and the terminator goes with it.
    std::memcpy(word, found->second.c_str(), found->second.size() + 1);
    return;
  }
  if (stems_.size() >= kMaxWords) stems_.clear();
  std::string key(text);
  PorterStem(word);
  stems_.emplace(std::move(key), std::string(word));
}

}  // namespace quillet
