// The HTML reader: the title, the start of the body, then tag by tag.
#include <cstring>

#include "summarizer/reading/read_file.h"
#include "summarizer/reading/classify_tag.h"
#include "summarizer/reading/code_element.h"
#include "summarizer/reading/format_kind.h"

namespace quillet {
namespace {

// A line break stays pending only when at most this many bytes lie from the
// tag's resume point to the last byte read before the next tag.
constexpr long kBreakReach = 8;

// The first of the given spellings found in `text`, or null.
const char* FindAny(const char* text, std::initializer_list<const char*> forms) {
  for (const char* form : forms) {
    if (const char* hit = std::strstr(text, form)) return hit;
  }
  return nullptr;
}

// Format kind pushed by an inline opening tag, or -1.
int OpenedKind(int code) {
  switch (code) {
    case kTagStrong: case kTagBold: return kFormatStrong;
    case kTagEm: case kTagItalic: return kFormatEmphasis;
    case kTagUnderline: return kFormatUnderline;
    case kTagStrike: return kFormatStrike;
    case kTagBig: return kFormatBig;
    case kTagSmall: return kFormatSmall;
    case kTagBlockquote: return kFormatBlockquote;
    default: return -1;
  }
}

// Format kind closed by a closing tag, or -1.
int ClosedKind(int code) {
  if (code >= kTagHeading1End && code < kTagHeading1End + 6) return code - kTagHeading1End + kFormatHeading1;
  switch (code) {
    case kTagStrongEnd: case kTagBoldEnd: return kFormatStrong;
    case kTagEmEnd: case kTagItalicEnd: return kFormatEmphasis;
    case kTagUnderlineEnd: return kFormatUnderline;
    case kTagStrikeEnd: return kFormatStrike;
    case kTagBigEnd: return kFormatBig;
    case kTagSmallEnd: return kFormatSmall;
    case kTagBlockquoteEnd: return kFormatBlockquote;
    default: return -1;
  }
}

// The ">" that ends a tag, searching from s; a ">" inside an open
// parenthesis (a script in an attribute) does not count. Moves s past each
// such ")". RETURNS null when the tag has no end.
const char* FindTagEnd(const char*& s) {
  for (;;) {
    const char* gt = std::strchr(s, '>');
    if (gt == nullptr) return nullptr;
    const char* open = nullptr;
    for (const char* x = gt; x > s;) {  // the last "(" within s..gt
      --x;
      if (*x == '(') {
        open = x;
        break;
      }
    }
    if (open == nullptr || std::memchr(open, ')', gt - open) != nullptr) return gt;
    const char* close = std::strchr(gt + 1, ')');
    if (close == nullptr) return nullptr;
    s = close + 1;
  }
}

}  // namespace

void CReadFile::ApplyTag(int code, bool pending_break, int& link_state) {
  auto end_unit = [&] {
    Flush();
    link_state = 0;
  };
  if (code == kTagLink) {
    format_stack_.PopIf(kFormatLinkText);
    format_stack_.Push(kFormatLinkText);
    link_state = 2;
  } else if (code == kTagLinkEnd) {
    link_state = 0;
    format_stack_.PopIf(kFormatLinkText);
  } else if (code == kTagBreak) {
    if (pending_break) end_unit();
  } else if (code == kTagBlock) {
    end_unit();
  } else if (code >= kTagHeading1 && code < kTagHeading1 + 6) {
    format_stack_.Push(code - kTagHeading1 + kFormatHeading1);
    if (pending_break) end_unit();
  } else if (code == kTagListItem) {
    format_stack_.Push(kFormatListItem);
    if (pending_break) end_unit();
  } else if (code == kTagCell) {
    end_unit();
    format_stack_.SetCount(1);  // every open kind closes
  } else if (OpenedKind(code) >= 0) {
    format_stack_.Push(OpenedKind(code));
  } else if (ClosedKind(code) >= 0) {
    format_stack_.PopIf(ClosedKind(code));
  }
}

void CReadFile::NoteCodeElement(CodeElement element) {
  switch (element) {
    case CodeElement::kBlockOpen: ++code_block_depth_; break;
    case CodeElement::kBlockClose: if (code_block_depth_ > 0) --code_block_depth_; break;
    case CodeElement::kInlineOpen: ++code_inline_depth_; break;
    case CodeElement::kInlineClose: if (code_inline_depth_ > 0) --code_inline_depth_; break;
    case CodeElement::kNone: return;
  }
  text_unit_.SetCodeText(code_block_depth_ > 0 || code_inline_depth_ > 0);
}

// The title text is read as a unit of its own under format kind 0; the title
// is what the unit's buffer holds after that flush. RETURNS through p where
// reading goes on, or null when the title has no end.
void CReadFile::ReadTitle(char*& p) {
  const char* start = FindAny(p, {"<TITLE>", "<title>", "<Title>"});
  if (start == nullptr) return;
  const char* t = start + 7;
  const char* lt = std::strchr(t, '<');
  if (lt == nullptr) {
    p = nullptr;
    return;
  }
  char* e = p + (lt - p);
  *e = '\0';
  format_stack_.Push(kFormatTitle);
  int link_state = 0;
  ScanText(t, link_state);
  // Analysis lowercases the unit in place: the text as written is taken first.
  if (text_unit_.Data() != nullptr) display_title_.assign(text_unit_.Data(), text_unit_.Length());
  Flush();
  const char* data = text_unit_.Data();
  const size_t n = data != nullptr ? strnlen(data, text_unit_.Capacity() + 5) : 0;
  title_ = std::make_unique<char[]>(n + 1);
  std::memcpy(title_.get(), data != nullptr ? data : "", n);
  title_[n] = '\0';
  format_stack_.PopIf(kFormatTitle);
  p = e + 1;
}

void CReadFile::ReadHtml(char* text) {
  text_begin_ = text;
  code_block_depth_ = code_inline_depth_ = 0;
  text_unit_.SetCodeText(false);
  char* from = text;
  ReadTitle(from);
  if (from == nullptr) {
    text_begin_ = nullptr;
    return;
  }
  const char* body = FindAny(from, {"<BODY", "<body"});
  if (body == nullptr) {
    text_begin_ = nullptr;
    return;
  }
  const char* p = body + 5;
  if (const char* head = FindAny(p, {"</HEAD", "</head"})) {
    // The first body tag lay inside the head: look again behind it.
    if (const char* again = FindAny(head + 5, {"<BODY", "<body"})) p = again;
  }

  int previous = kTagOther;
  int link_state = 0;
  FormSearch form_search;
  p = std::strchr(p, '<');
  while (p != nullptr) {
    ReleaseBehind(p);
    format_stack_.PopIf(kFormatListItem);
    const char* resume = p + 1;
    NoteCodeElement(CodeElementAt(resume));
    const int code = ClassifyTag(resume, &form_search);
    if (code == kTagBodyEnd) break;
    if (code == kTagBlock || code == kTagCell) code_inline_depth_ = 0;  // inline code ends with its block
    ApplyTag(code, previous == kTagBreak, link_state);
    previous = code;

    if (resume == nullptr) break;  // a skipped element without an end
    const char* s = resume - 1;
    const char* gt = FindTagEnd(s);
    p = nullptr;
    if (gt != nullptr) {
      p = gt + 1;
      ScanText(p, link_state);
    }
    if (previous == kTagBreak && p != nullptr && p - s > kBreakReach) previous = kTagOther;
    if (p == nullptr) break;
    p = std::strchr(p, '<');
  }
  Flush();
  code_block_depth_ = code_inline_depth_ = 0;
  text_unit_.SetCodeText(false);
  text_begin_ = nullptr;
}

}  // namespace quillet
