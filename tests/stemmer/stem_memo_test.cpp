#include "stemmer/stem_memo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "stemmer/porter_stemmer.h"

namespace quillet {
namespace {

// What a stemmer leaves in a buffer of exactly the word's size (so that a
// write past the terminator shows under the sanitizers).
template <class StemFn>
std::string StemInBuffer(const std::string& word, StemFn stem) {
  auto buffer = std::make_unique<char[]>(word.size() + 1);
  std::memcpy(buffer.get(), word.c_str(), word.size() + 1);
  stem(buffer.get());
  return std::string(buffer.get());
}

// Every word, met once and again, in a memo and through PorterStem: the same
// bytes, whether the memo remembers the word, has forgotten it or never keeps it.
TEST(StemMemoTest, GivesPorterStemsBytes) {
  std::vector<std::string> words = {
      "connections", "Connections", "CONNECTED", "relational", "hopping", "sky",
      "ab", "a", "", "x86", "e-mail", "caresses", "ponies", "generalizations",
      "oscillators", "Running", "ran", "happy", std::string(70, 'z') + "ness",
      std::string(StemMemo::kMaxRememberedBytes, 'q') + "ing", "\xD6\xD0\xCE\xC4"};
  StemMemo memo;
  auto memo_stem = [&memo](char* w) { memo.Stem(w); };
  for (int round = 0; round < 2; ++round) {
    for (const std::string& word : words) {
      EXPECT_EQ(StemInBuffer(word, memo_stem), StemInBuffer(word, PorterStem)) << word;
    }
  }
  // Past its bound the memo starts afresh and still answers alike.
  for (size_t i = 0; i < StemMemo::kMaxWords + 10; ++i) {
    const std::string word = "word" + std::to_string(i) + "s";
    ASSERT_EQ(StemInBuffer(word, memo_stem), StemInBuffer(word, PorterStem)) << word;
  }
  for (const std::string& word : words) {
    EXPECT_EQ(StemInBuffer(word, memo_stem), StemInBuffer(word, PorterStem)) << word;
  }
}

}  // namespace
}  // namespace quillet
