#include "tests/support/sample_texts.h"

namespace quillet::testing {

std::string VariedEnglishSentences(int count) {
  static const char* const nouns[] = {"riders", "lanes", "station", "council", "employers", "parking",
                                      "showers", "lockers", "commuters", "streets", "buses", "trains"};
  static const char* const verbs[] = {"changed", "improved", "doubled", "reduced", "welcomed", "funded", "studied"};
  static const char* const adjectives[] = {"new", "secure", "busy", "quiet", "narrow"};
  static const char* const places[] = {"the harbour", "the museum", "the market",  "the hospital",
                                       "the school",  "the bridge", "the stadium", "the library",
                                       "the airport", "the river",  "the park"};
  // Sentences i and j share their two nouns only when i - j is a multiple
  // of 12, and then differ in every other content word.
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::string("The ") + adjectives[i % 5] + " " + nouns[i % 12] + " " + verbs[i % 7] + " the " +
            nouns[(i * 5 + 3) % 12] + " near " + places[i % 11] + " in year " + std::to_string(i) + ". ";
  }
  return text;
}

}  // namespace quillet::testing
