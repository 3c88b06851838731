// The analyzer's golden cases (tests/golden/lexora.tsv) and their form of a
// result list, for the tests that check a way of running the analyzer
// against them.
#ifndef QUILLET_TESTS_LEXORA_GOLDEN_CASES_H_
#define QUILLET_TESTS_LEXORA_GOLDEN_CASES_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillet::testing {

struct GoldenCase {
  int line;
  std::string input;     // GBK bytes
  std::string expected;  // items "HEX:TAG:VALUE", space-separated
  std::string note;
};

// The cases by configuration ("full", "nostats", "empty").
std::map<std::string, std::vector<GoldenCase>> ReadGoldenCases();

// One result in the golden file's form: the result string in hexadecimal,
// the tag as an unsigned 16-bit number, the value.
std::string GoldenItem(const std::string& result, int16_t tag, int32_t value);

}  // namespace quillet::testing

#endif  // QUILLET_TESTS_LEXORA_GOLDEN_CASES_H_
