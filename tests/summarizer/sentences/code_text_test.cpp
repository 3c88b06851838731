// Which sentence texts read as code, and which elements hold code.
#include <gtest/gtest.h>

#include "summarizer/reading/code_element.h"
#include "summarizer/sentences/code_text.h"

namespace quillet {
namespace {

// Each text goes in whole and gets one answer. The false rows hold signs that true rows use as
// well: "C# run" and "loop0# mkdir" both have "# " right after a letter or digit, so that alone
// must not decide, nor may a single path or a few percent signs.
TEST(ReadsAsCode, PromptsAndSymbolDensityAgainstProse) {
  struct Case {
    const char* text;
    bool code;
  };
  const Case cases[] = {
      {"# dd if=disk.img of=/dev/sdb bs=4M status=progress", true},
      {"  $ make install", true},
      {"Loop device is /dev/loop0# mkdir -p /mnt/image# mount /dev/loop0p1 /mnt/image.", true},
      {"for (i = 0; i < n; ++i) { a[i] = b[i] * 2; }", true},
      {"x=$((y+1)); echo ${x}", true},
      {"The town council opened the new bridge on Monday.", false},
      {"Edit /etc/fstab and add the line for the new disk, then restart.", false},
      {"Programs written in C# run on many systems.", false},
      {"Prices rose by 5% in May, and by 3% in June.", false},
      {"\xCE\xD2\xC3\xC7\xB5\xC4\xC8\xCB\xC3\xF1\xA1\xA3", false},  // Chinese prose
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadsAsCode(c.text), c.code) << c.text;
}

// The argument starts just past the '<', and a name counts only when it is complete: "prefix>" and
// "codex>" merely begin like pre and code, and "pr" ends too soon. Case is ignored and a newline
// may end the name, but the self-closing "pre/>" and "code />" give kNone.
TEST(CodeElementAt, NamesTheCodeElementsOnly) {
  struct Case {
    const char* after_lt;
    CodeElement want;
  };
  const Case cases[] = {
      {"pre>", CodeElement::kBlockOpen},      {"PRE class=x>", CodeElement::kBlockOpen},
      {"/pre>", CodeElement::kBlockClose},    {"code>", CodeElement::kInlineOpen},
      {"KBD>", CodeElement::kInlineOpen},     {"samp\n>", CodeElement::kInlineOpen},
      {"/Code>", CodeElement::kInlineClose},  {"/samp>", CodeElement::kInlineClose},
      {"pre/>", CodeElement::kNone},          {"code />", CodeElement::kNone},
      {"p>", CodeElement::kNone},             {"prefix>", CodeElement::kNone},
      {"codex>", CodeElement::kNone},         {"pr", CodeElement::kNone},
      {"", CodeElement::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeElementAt(c.after_lt), c.want) << c.after_lt;
}

}  // namespace
}  // namespace quillet
