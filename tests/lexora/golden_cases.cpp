#include "tests/lexora/golden_cases.h"

#include <fstream>
#include <sstream>

#include "tests/support/temp_drive.h"

namespace quillet::testing {
namespace {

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
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    fields.resize(4);
    cases[fields[0]].push_back(GoldenCase{number, FromHex(fields[1]), fields[2], fields[3]});
  }
  return cases;
}

std::string GoldenItem(const std::string& result, int16_t tag, int32_t value) {
  return ToHex(result) + ":" + std::to_string(static_cast<uint16_t>(tag)) + ":" +
         std::to_string(value);
}

}  // namespace quillet::testing
