// Every case of tests/golden/lexora.tsv through the library's four exports,
// with the data files of its configuration in a temporary drive.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lexora/lexora.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using testing::TempDrive;

struct GoldenCase {
  int line;
  std::string input;     // GBK bytes
  std::string expected;  // items "HEX:TAG:VALUE", space-separated
  std::string note;
};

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

std::map<std::string, std::vector<GoldenCase>> ReadGolden() {
  std::map<std::string, std::vector<GoldenCase>> cases;
  std::ifstream in(testing::GoldenDir() + "/lexora.tsv");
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

// What the library returns for the text, in the golden file's form.
std::string Analyse(const std::string& text) {
  Run(text.c_str());
  std::string out;
  int16_t tag = 0;
  int32_t value = 0;
  while (const char* item = GetNextRet(&tag, &value)) {
    if (!out.empty()) out += ' ';
    out += ToHex(item) + ":" + std::to_string(static_cast<uint16_t>(tag)) + ":" +
           std::to_string(value);
  }
  return out;
}

class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, EveryCaseMatches) {
  const std::string config = GetParam();
  const auto all = ReadGolden();
  ASSERT_TRUE(all.count(config)) << "no golden cases for " << config;
  TempDrive drive;
  const std::string data = testing::GoldenDir() + "/data/";
  if (config != "empty") {
    drive.CopyData(data + "DoZezu.dic", "DoZezu.dic");
    drive.CopyData(data + "Modify.txt", "Modify.txt");
  }
  if (config == "full") drive.CopyData(data + "lexical.ctx", "lexical.ctx");

  Init();
  int passed = 0;
  for (const GoldenCase& c : all.at(config)) {
    const std::string got = Analyse(c.input);
    EXPECT_EQ(got, c.expected) << "line " << c.line << " (" << c.note << ")";
    passed += got == c.expected;
  }
  UnInit();
  std::cout << config << ": " << passed << " of " << all.at(config).size() << " golden cases\n";
}

INSTANTIATE_TEST_SUITE_P(Configurations, GoldenTest,
                         ::testing::Values("full", "nostats", "empty"));

}  // namespace
}  // namespace quillet
