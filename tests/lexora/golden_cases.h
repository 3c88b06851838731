// The analyzer's golden cases (tests/golden/lexora.tsv) and their form of a
// result list, for the tests that check a way of running the analyzer
// against them.
#ifndef QUILLET_TESTS_LEXORA_GOLDEN_CASES_H_
#define QUILLET_TESTS_LEXORA_GOLDEN_CASES_H_

#include <cstdint>
#include <map>
#include <random>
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

// What the C exports give for the text (Run, then GetNextRet to the end), as
// space-separated GoldenItems. REQUIRES: Init done.
std::string ExportedItems(const std::string& text);

// A random text of characters that exercise every rule: delimiters, numbers,
// time words, reduplication, Latin letters, rare lead bytes; one round in
// ten is up to long_length characters without any delimiter (a long piece
// that the analysis cuts), the others up to short_length; one in three ends
// with a lone lead byte.
std::string RandomAnalyzerText(std::mt19937& random, int round, int short_length, int long_length);

}  // namespace quillet::testing

#endif  // QUILLET_TESTS_LEXORA_GOLDEN_CASES_H_
