// Every case of tests/golden/lexora.tsv through the library's four exports,
// with the data files of its configuration in a temporary drive.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "lexora/lexora.h"
#include "tests/lexora/golden_cases.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using testing::TempDrive;

class GoldenTest : public ::testing::TestWithParam<std::string> {};

// The engine is shared by the whole process, so each configuration has its own span from Init to
// UnInit. Mismatches are only expected against, not asserted, so one bad case neither hides the
// later ones nor skips UnInit.
TEST_P(GoldenTest, EveryCaseMatches) {
  const std::string config = GetParam();
  const auto all = testing::ReadGoldenCases();
  // Stops here for an unknown configuration or an unreadable case file, before at() could throw.
  ASSERT_TRUE(all.count(config)) << "no golden cases for " << config;
  TempDrive drive;
  const std::string data = testing::GoldenDir() + "/data/";
  // The files must be in place before Init, which reads them; "nostats" goes without lexical.ctx
  // and "empty" without any file.
  if (config != "empty") {
    drive.CopyData(data + "DoZezu.dic", "DoZezu.dic");
    drive.CopyData(data + "Modify.txt", "Modify.txt");
  }
  if (config == "full") drive.CopyData(data + "lexical.ctx", "lexical.ctx");

  Init();
  int passed = 0;
  for (const testing::GoldenCase& c : all.at(config)) {
    const std::string got = testing::ExportedItems(c.input);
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
