#include "summarizer/pipeline/lexora_client.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(LexoraClient, LowercasesAsciiLettersOnly) {
  struct Case {
    std::string text, want;
  };
  const Case cases[] = {
      {"ABC\xD6\xD0\xCE\xC4" "Def", "abc\xD6\xD0\xCE\xC4" "def"},
      {"\x81\x41Z", "\x81\x41z"},  // a trail byte in A..Z stays
      {"X\xD6", "x\xD6"},          // a lead byte before the end stops the walk
      {"@[`{", "@[`{"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    std::string text = c.text;
    CLexora::LowerAscii(text.data());
    EXPECT_EQ(text, c.want);
  }
}

}  // namespace
}  // namespace quillet
