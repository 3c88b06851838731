// Reading the text between HTML tags, and the sentence-end rules that the
// plain-text reader shares.
#include <cstdint>

#include "summarizer/reading/read_file.h"
#include "summarizer/reading/char_reference.h"

namespace quillet {
namespace {

bool IsCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAsciiMark(unsigned char c) { return c == '.' || c == '!' || c == ';' || c == '?'; }
bool IsLineBreak(unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// A point ends a sentence unless it follows a capital (an initial), stands
// between two digits, or is followed (past spaces and line breaks) by
// anything but a capital or "<".
bool CReadFile::PointEndsSentence(const char* p) const {
  const unsigned char before = p > text_begin_ ? static_cast<unsigned char>(p[-1]) : 0;
  if (IsCapital(before)) return false;
  if (IsDigit(before) && IsDigit(static_cast<unsigned char>(p[1]))) return false;
  const char* q = p + 1;
  while (*q == ' ' || *q == '\r' || *q == '\n') ++q;
  return IsCapital(static_cast<unsigned char>(*q)) || *q == '<';
}

void CReadFile::EndAsciiSentence(const char*& p, bool quoted) {
  text_unit_.AppendByte(p);
  if (quoted || !text_unit_.AsciiOnly() || *p == ',') return;
  while (IsAsciiMark(static_cast<unsigned char>(*p))) text_unit_.AppendByte(p);
  Flush();
}

void CReadFile::EndFullWidthSentence(const char*& p) {
  while (const CHtmlTag* mark = sentence_enders_.FindOrAdd(p, false)) {
    text_unit_.AppendString(mark->Text());
    p += mark->Length();
  }
  if (closing_marks_.FindOrAdd(p, false) == nullptr) Flush();
}

void CReadFile::ScanText(const char*& p, int& link_state) {
  bool ascii_quote = false;
  bool wide_quote = false;
  int space_run = 0;
  while (p != nullptr && *p != '\0') {
    const auto b = static_cast<unsigned char>(*p);
    const auto next = static_cast<unsigned char>(p[1]);
    if (b == 0xAA && next == 0xA5) {  // this code is dropped
      p += 2;
      continue;
    }
    if (IsLineBreak(b)) {  // line breaks vanish: words on two lines join
      ++p;
      continue;
    }
    if (b == ' ') {  // one space of a run is kept
      if (space_run < 2) ++space_run;
      if (space_run == 1) text_unit_.AppendString(" ");
      ++p;
      continue;
    }
    if (b == '"') {
      ascii_quote = !ascii_quote;
      text_unit_.AppendByte(p);
      continue;
    }
    if (b == '&') {
      ReadEntity(p);
      // A reference that stored text other than a space ends the space run.
      const CTextUnit& unit = text_unit_;
      if (space_after_reference_ && unit.Length() > 0 && unit.Data()[unit.Length() - 1] != ' ') space_run = 0;
      continue;
    }
    if (b == '.' && !PointEndsSentence(p)) {
      text_unit_.AppendByte(p);
      continue;
    }
    if (IsAsciiMark(b)) {
      EndAsciiSentence(p, ascii_quote || wide_quote);
      continue;
    }
    if (b == '<') {
      text_unit_.MarkRun(format_stack_);
      --p;
      return;
    }
    space_run = 0;
    if (link_state > 1) {  // a link counts once, at its first text
      text_unit_.AddLink();
      link_state = 1;
    }
    TakeCharacter(p, ascii_quote, wide_quote);
  }
}

void CReadFile::TakeCharacter(const char*& p, bool ascii_quote, bool& wide_quote) {
  const auto b = static_cast<unsigned char>(p[0]);
  if (b < 0x80) {
    text_unit_.AppendByte(p);
    return;
  }
  if (TakePlainRun(p)) return;
  if (!ascii_quote && !wide_quote && sentence_enders_.FindOrAdd(p, false) != nullptr) {
    EndFullWidthSentence(p);
    return;
  }
  const auto next = static_cast<unsigned char>(p[1]);
  if (b == 0xA1 && next == 0xB0) wide_quote = true;
  if (b == 0xA1 && next == 0xB1) wide_quote = false;
  text_unit_.AppendChar(p);
}

void CReadFile::ReadEntity(const char*& p) {
  const CharReference ref = DecodeReference(p);
  if (ref.replacement == nullptr) {  // not a reference: the "&" is text
    text_unit_.AppendByte(p);
    return;
  }
  text_unit_.AppendString(ref.replacement);
  p += ref.length;
  if (*p == ';' || *p == ' ') ++p;
}

}  // namespace quillet
