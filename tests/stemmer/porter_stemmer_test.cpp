#include "stemmer/porter_stemmer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {
namespace {

// Stems a copy held in a buffer of exactly the word's size, so a write past
// the terminator shows up under the sanitizer build.
std::string Stem(std::string_view word) {
  auto buffer = std::make_unique<char[]>(word.size() + 1);
  std::memcpy(buffer.get(), word.data(), word.size());
  buffer[word.size()] = '\0';
  PorterStem(buffer.get());
  return std::string(buffer.get());
}

struct Case {
  std::string_view word;
  std::string_view want;
};

TEST(PorterStemTest, StemsLikeTheTableDrivenForm) {
  const Case cases[] = {
      // Plain suffix removal and doubled letters.
      {"running", "run"}, {"runs", "run"}, {"hopping", "hop"}, {"hissing", "hiss"},
      {"fizzed", "fizz"}, {"filing", "file"}, {"hoping", "hope"}, {"caresses", "caress"},
      {"ponies", "poni"}, {"motoring", "motor"}, {"sized", "size"},
      // Short words and the y rule.
      {"was", "wa"}, {"the", "the"}, {"happy", "happi"}, {"sky", "sky"},
      // Steps 2 to 5.
      {"conflated", "conflat"}, {"agreed", "agre"}, {"relational", "relat"},
      {"conditional", "condition"}, {"generalization", "gener"}, {"electrical", "electr"},
      {"adjustment", "adjust"}, {"rate", "rate"}, {"probate", "probat"}, {"roll", "roll"},
      // First rule that fires wins, not the longest suffix.
      {"feed", "fe"}, {"element", "elem"},
      // Doubled letters outside the list stay doubled.
      {"rolled", "roll"}, {"buzzing", "buzz"}, {"trekking", "trekk"},
      // "fulnes" never matches a word ending in fulness.
      {"hopefulness", "hopeful"},
      // The stem before sion/tion excludes the s or t.
      {"condition", "condition"}, {"adoption", "adopt"},
      // Measure of the word without "ll" in step 5b.
      {"controll", "controll"},
      // A refused add-e test leaves the end marker behind: no later step applies.
      {"playing", "play"}, {"played", "play"}, {"plays", "plai"}, {"abed", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word));
    EXPECT_EQ(Stem(c.word), c.want);
  }
}

TEST(PorterStemTest, LowercasesUpToTheFirstByteThatIsNotALetter) {
  const Case cases[] = {
      {"RUNNING", "run"},            // all letters: lowercased and stemmed
      {"Mp3", "mp3"},                // a digit stops stemming
      {"PLAYS1", "plays1"},          // letters before the digit are still lowercased
      {"Ab", "Ab"},                  // under three bytes: untouched
      {"a", "a"},
      {"", ""},
      {"ON-LINE", "on-LINE"},        // scan stops at the sign
      {"\xd6\xd0\xce\xc4", "\xd6\xd0\xce\xc4"},  // GBK bytes are never stemmed
      {"ABC\xb9\xfa", "abc\xb9\xfa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word));
    EXPECT_EQ(Stem(c.word), c.want);
  }
}

TEST(PorterStemTest, NullWordIsIgnored) { PorterStem(nullptr); }

}  // namespace
}  // namespace quillet
