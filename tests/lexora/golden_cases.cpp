/*
 * Reads recorded analyzer cases from a tab-separated file and renders live results in the same
 * notation, so that a test can compare the two as plain strings. Inputs are stored as hex and
 * decoded on reading, while expected results stay encoded and the analyzer's output is encoded to
 * meet them. A generator of random texts serves tests that have no recorded answer.
 */
#include "tests/lexora/golden_cases.h"

#include <fstream>
#include <set>
#include <sstream>

#include "lexora/lexora.h"
#include "tests/support/temp_drive.h"

namespace quillet::testing {
namespace {

// Takes two digits at a time, so "d6d0" gives the bytes D6 D0; an odd last digit is dropped, and
// std::stoi throws on a pair that doesn't start with a hex digit.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // Unsigned, because a negative char would index before kDigits.
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

}  // namespace

std::map<std::string, std::vector<GoldenCase>> ReadGoldenCases() {
  std::map<std::string, std::vector<GoldenCase>> cases;
  std::ifstream in(GoldenDir() + "/lexora.tsv");
  std::string line;
  // Skipped lines are counted too, so a case's number is its line in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    // getline gives no field after a final tab, so an empty last column would otherwise be missing
    // and the indexing below would run past the end.
    fields.resize(4);
    cases[fields[0]].push_back(GoldenCase{number, FromHex(fields[1]), fields[2], fields[3]});
  }
  return cases;
}

std::string GoldenItem(const std::string& result, int16_t tag, int32_t value) {
  // The cast makes a negative tag print as its unsigned value: -1 becomes 65535.
  return ToHex(result) + ":" + std::to_string(static_cast<uint16_t>(tag)) + ":" +
         std::to_string(value);
}

std::string ExportedItems(const std::string& text) {
  ::Run(text.c_str());
  std::string out;
  int16_t tag = 0;
  int32_t value = 0;
  while (const char* item = GetNextRet(&tag, &value)) {
    if (!out.empty()) out += ' ';
    out += GoldenItem(item, tag, value);
  }
  return out;
}

std::string RandomAnalyzerText(std::mt19937& random, int round, int short_length, int long_length) {
  static const std::vector<std::string> alphabet = {
      "1", "9", ".", "-", "%", "a", "Q", " ", ",", "(", "'", "!", "/", "\n",
      "\xA1\xA3", "\xA3\xAC", "\xA1\xA2", "\xA1\xA1", "\xA1\xAA",   // 。，、　—
      "\xC4\xEA", "\xD4\xC2", "\xC8\xD5", "\xB5\xE3", "\xC8\xFD",  // 年月日点三
      "\xCA\xAE", "\xB6\xFE", "\xA1\xF0", "\xC7\xA7",                // 十二○千
      "\xBF\xB4", "\xC8\xCB", "\xB8\xDF", "\xD0\xCB", "\xD6\xD0", "\xB9\xFA",
      "\xA3\xB1", "\xA3\xC1", "\xA2\xB1", "\xFE\x41", "\x81\x7F", "\xB0\xA1"};
  static const std::set<std::string> delimiters = {" ", ",", "(", "'", "!", "\n", "\xA1\xA3",
                                                   "\xA3\xAC", "\xA1\xA2", "\xA1\xA1"};
  const bool long_piece = round % 10 == 0;
  const int length = static_cast<int>(random() % static_cast<unsigned>(long_piece ? long_length : short_length)) + 1;
  std::string text;
  for (int i = 0; i < length; ++i) {
    const std::string& ch = alphabet[random() % alphabet.size()];
    // A skipped delimiter still uses up its turn, so a long piece can come out shorter than the
    // length drawn.
    if (long_piece && delimiters.count(ch) > 0) continue;
    text += ch;
  }
  if (round % 3 == 0) text += "\xD6";
  return text;
}

}  // namespace quillet::testing
