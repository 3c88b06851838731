// ClassifyTag: names an HTML tag by its first letters, for the document
// reader. Knows a fixed set of tags, any letter case; attributes are ignored
// except a link's HREF.
#ifndef QUILLET_SUMMARIZER_READING_CLASSIFY_TAG_H_
#define QUILLET_SUMMARIZER_READING_CLASSIFY_TAG_H_

namespace quillet {

// Tag codes; the reader's action for each is in ReadHtml.
enum TagCode : int {
  kTagOther = 0,        // any tag not listed
  kTagLink = 1,         // A with an HREF attribute
  kTagLinkEnd = 2,      // /A...
  kTagBreak = 3,        // BR...
  kTagBlock = 4,        // P..., HR..., DL..., UL...
  kTagSkipped = 5,      // comment, SCRIPT, SELECT, STYLE, FORM: the element is skipped
  kTagHeading1 = 6,     // H1 to H6: 6 to 11
  kTagListItem = 12,    // LI...
  kTagCell = 13,        // TD..., TR...
  kTagStrong = 14,
  kTagBold = 15,
  kTagEm = 16,
  kTagItalic = 17,
  kTagUnderline = 18,
  kTagBig = 19,
  kTagSmall = 20,
  kTagStrike = 21,
  kTagBlockquote = 22,
  kTagHeading1End = 23,  // /H1 to /H6: 23 to 28
  kTagStrongEnd = 29,
  kTagBoldEnd = 30,
  kTagEmEnd = 31,
  kTagItalicEnd = 32,
  kTagUnderlineEnd = 33,
  kTagBigEnd = 34,
  kTagSmallEnd = 35,
  kTagStrikeEnd = 36,
  kTagBlockquoteEnd = 37,
  kTagBodyEnd = 38,
};

// A FORM is skipped only when its closing "/FORM" lies fewer than this many
// bytes after the O of FORM.
inline constexpr long kFormSkipLimit = 1000;

// Remembers the last search for a closing "/FORM" within one document, so that
// many FORM tags before one distant closing tag cost one search, not one each.
struct FormSearch {
  const char* from = nullptr;   // where the last search started
  const char* found = nullptr;  // the "<" it found, null when none
  const char* slash = nullptr;  // the "/" of that closing tag
};

// `pos` points just behind a "<" of a NUL-terminated text. RETURNS the tag
// code and moves `pos` to the resume point: for A tags (code 1, or 0 without
// HREF) the tag's first ">", for a skipped element the start of its closing
// sequence (null when it has none), otherwise the last byte the name test
// looked at (for BR, the R). Never reads past the text's 0.
int ClassifyTag(const char*& pos, FormSearch* form_search = nullptr);

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_CLASSIFY_TAG_H_
