// The plain-text reader: sentences end at the same marks as in HTML text, and
// two or more line breaks end a paragraph.
#include "summarizer/reading/read_file.h"

namespace quillet {

void CReadFile::ReadText(char* text) {
  text_begin_ = text;
  const char* p = text;
  bool ascii_quote = false;
  bool wide_quote = false;
  int breaks = 0;
  while (*p != '\0') {
    const auto b = static_cast<unsigned char>(*p);
    if (b == '\t' || b == '\n' || b == '\r') {  // a CR before the next byte is not counted
      ReleaseBehind(p);
      ++p;
      if (*p != '\r' && breaks < 2) ++breaks;
      continue;
    }
    if (breaks > 1) Flush();
    breaks = 0;
    const auto next = static_cast<unsigned char>(p[1]);
    if (b == 0xAA && next == 0xA5) {  // this code is dropped
      p += 2;
      continue;
    }
    if (b == '"') {
      ascii_quote = !ascii_quote;
      text_unit_.AppendByte(p);
      continue;
    }
    if (b == '.' && !PointEndsSentence(p)) {
      text_unit_.AppendByte(p);
      continue;
    }
    if (b == '.' || b == '!' || b == ';' || b == '?') {
      EndAsciiSentence(p, ascii_quote || wide_quote);
      continue;
    }
    TakeCharacter(p, ascii_quote, wide_quote);
  }
  Flush();
  text_begin_ = nullptr;
}

}  // namespace quillet
