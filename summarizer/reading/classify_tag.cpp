#include "summarizer/reading/classify_tag.h"

#include <cstring>
#include <iterator>

namespace quillet {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

// True when `text` begins with `name` (upper case letters), any letter case.
// Stops at the first difference, so it never reads past a 0.
bool HasPrefix(const char* text, const char* name) {
  for (; *name != '\0'; ++name, ++text) {
    if (Upper(*text) != *name) return false;
  }
  return true;
}

// The name followed by a space or ">".
bool IsAlone(const char* text, const char* name) {
  if (!HasPrefix(text, name)) return false;
  const char after = text[std::strlen(name)];
  return after == ' ' || after == '>';
}

bool IsSpaceOrBreak(char c) { return c == ' ' || c == '\r' || c == '\n'; }

bool IsHeadingDigit(char c) { return c >= '1' && c <= '6'; }

// The first "<" at or after `from` that opens the closing tag of `name`
// ("<", spaces or line breaks, "/", name); sets *slash to its "/".
const char* FindClosing(const char* from, const char* name, const char** slash) {
  for (const char* lt = std::strchr(from, '<'); lt != nullptr; lt = std::strchr(lt + 1, '<')) {
    const char* r = lt + 1;
    while (IsSpaceOrBreak(*r)) ++r;
    if (*r == '/' && HasPrefix(r + 1, name)) {
      *slash = r;
      return lt;
    }
  }
  return nullptr;
}

// FindClosing for "FORM", reusing the last search when it still holds: the
// first match at or after a later start up to the match found is the same.
const char* FindFormEnd(const char* from, FormSearch* cache) {
  if (cache != nullptr && cache->from != nullptr && from >= cache->from &&
      (cache->found == nullptr || from <= cache->found)) {
    return cache->found != nullptr ? cache->slash : nullptr;
  }
  const char* slash = nullptr;
  const char* found = FindClosing(from, "FORM", &slash);
  if (cache != nullptr) *cache = FormSearch{from, found, slash};
  return found != nullptr ? slash : nullptr;
}

// An A tag: a link when an attribute after a space begins with HREF.
int ClassifyAnchor(const char*& pos) {
  const char* q = pos;
  const char* gt = std::strchr(q, '>');
  if (gt == nullptr) return kTagOther;
  pos = gt;
  for (const char* x = q; x < gt; ++x) {
    if (*x != ' ') continue;
    const char* y = x + 1;
    while (y < gt && IsSpaceOrBreak(*y)) ++y;
    if (gt - y >= 4 && HasPrefix(y, "HREF")) return kTagLink;
  }
  return kTagOther;
}

// Comment, SCRIPT, SELECT, STYLE, FORM: sets pos to the start of the closing
// sequence (null when there is none). RETURNS -1 when `q` starts none of them.
int ClassifySkipped(const char*& pos, FormSearch* form_search) {
  const char* q = pos;
  if (q[0] == '!') {
    if (q[1] != '-') return -1;
    pos = std::strstr(q + 2, "-->");
    return kTagSkipped;
  }
  for (const char* name : {"SCRIPT", "SELECT", "STYLE"}) {
    if (!HasPrefix(q, name)) continue;
    const char* slash = nullptr;
    pos = FindClosing(q + std::strlen(name), name, &slash) != nullptr ? slash : nullptr;
    return kTagSkipped;
  }
  if (!HasPrefix(q, "FORM")) return -1;
  const char* slash = FindFormEnd(q + 4, form_search);
  if (slash != nullptr && slash - (q + 1) >= kFormSkipLimit) {
    pos = q + 1;  // too long to be skipped: read as text
    return kTagOther;
  }
  pos = slash;
  return kTagSkipped;
}

struct NamedTag {
  const char* name;
  bool alone;  // the name must be followed by a space or ">"
  int code;
};

constexpr NamedTag kOpeningTags[] = {
    {"DL", false, kTagBlock},          {"UL", false, kTagBlock},
    {"BR", false, kTagBreak},          {"LI", false, kTagListItem},
    {"TD", false, kTagCell},           {"TR", false, kTagCell},
    {"STRONG", false, kTagStrong},     {"B", true, kTagBold},
    {"EM", true, kTagEm},              {"I", true, kTagItalic},
    {"U", true, kTagUnderline},        {"BIG", false, kTagBig},
    {"SMALL", false, kTagSmall},       {"STRIKE", false, kTagStrike},
    {"BLOCKQUOTE", false, kTagBlockquote},
};

constexpr NamedTag kClosingTags[] = {
    {"STRONG", false, kTagStrongEnd},  {"B", true, kTagBoldEnd},
    {"EM", true, kTagEmEnd},           {"I", true, kTagItalicEnd},
    {"U", true, kTagUnderlineEnd},     {"BIG", false, kTagBigEnd},
    {"SMALL", false, kTagSmallEnd},    {"STRIKE", false, kTagStrikeEnd},
    {"BLOCKQUOTE", false, kTagBlockquoteEnd}, {"BODY", false, kTagBodyEnd},
};

// Looks `q` up in a table; on a match pos becomes the name's last letter.
int ClassifyNamed(const char* q, const NamedTag* tags, size_t n, const char*& pos) {
  for (size_t i = 0; i < n; ++i) {
    const NamedTag& tag = tags[i];
    if (tag.alone ? IsAlone(q, tag.name) : HasPrefix(q, tag.name)) {
      pos = q + std::strlen(tag.name) - 1;
      return tag.code;
    }
  }
  return kTagOther;
}

int ClassifyClosing(const char*& pos) {
  const char* q = pos;  // the name follows the slash at once
  if (Upper(q[0]) == 'A') return kTagLinkEnd;
  if (Upper(q[0]) == 'H' && IsHeadingDigit(q[1])) {
    pos = q + 1;
    return kTagHeading1End + (q[1] - '1');
  }
  return ClassifyNamed(q, kClosingTags, std::size(kClosingTags), pos);
}

}  // namespace

int ClassifyTag(const char*& pos, FormSearch* form_search) {
  while (IsSpaceOrBreak(*pos)) ++pos;
  const char* q = pos;
  if (q[0] == '/') {
    ++pos;
    return ClassifyClosing(pos);
  }
  const char first = Upper(q[0]);
  if (first == 'A') return ClassifyAnchor(pos);
  const int skipped = ClassifySkipped(pos, form_search);
  if (skipped >= 0) return skipped;
  if (first == 'P') return kTagBlock;
  if (first == 'H') {
    if (IsHeadingDigit(q[1])) {
      pos = q + 1;
      return kTagHeading1 + (q[1] - '1');
    }
    if (Upper(q[1]) == 'R') {
      pos = q + 1;
      return kTagBlock;
    }
    return kTagOther;
  }
  return ClassifyNamed(q, kOpeningTags, std::size(kOpeningTags), pos);
}

}  // namespace quillet
