#include "summarizer/reading/code_element.h"

#include <initializer_list>

namespace quillet {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

bool IsNameEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/'; }

// The length of `name` (upper case) when `text` begins with it as a whole tag
// name; 0 otherwise. Stops at the first difference, so never reads past a 0.
int NameAt(const char* text, const char* name) {
  int i = 0;
  for (; name[i] != '\0'; ++i) {
    if (Upper(text[i]) != name[i]) return 0;
  }
  return IsNameEnd(text[i]) ? i : 0;
}

bool SelfClosed(const char* after_name) {
  while (*after_name == ' ' || *after_name == '\t' || *after_name == '\r' || *after_name == '\n') ++after_name;
  return after_name[0] == '/' && after_name[1] == '>';
}

}  // namespace

CodeElement CodeElementAt(const char* pos) {
  while (*pos == ' ' || *pos == '\r' || *pos == '\n') ++pos;
  const bool closing = *pos == '/';
  if (closing) ++pos;
  if (int n = NameAt(pos, "PRE")) {
    if (closing) return CodeElement::kBlockClose;
    return SelfClosed(pos + n) ? CodeElement::kNone : CodeElement::kBlockOpen;
  }
  for (const char* name : {"CODE", "KBD", "SAMP"}) {
    if (int n = NameAt(pos, name)) {
      if (closing) return CodeElement::kInlineClose;
      return SelfClosed(pos + n) ? CodeElement::kNone : CodeElement::kInlineOpen;
    }
  }
  return CodeElement::kNone;
}

}  // namespace quillet
