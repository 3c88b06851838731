// CReadFile: the pipeline object. Adds to CParser the document-reading state:
// the format stack, the two punctuation sets, the text unit, the two keyword
// lists and the document title. One object can summarize many documents in
// turn: ClearDocument brings it back to the state after construction (the
// stop words stay loaded). Single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_READING_READ_FILE_H_
#define QUILLET_SUMMARIZER_READING_READ_FILE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "summarizer/pipeline/c_parser.h"
#include "summarizer/reading/code_element.h"
#include "summarizer/reading/doc_type.h"
#include "summarizer/reading/format_stack.h"
#include "summarizer/reading/str_list.h"
#include "summarizer/reading/text_unit.h"
#include "summarizer/words/mut_word_list.h"

namespace quillet {

class CReadFile : public CParser {
 public:
  static constexpr int32_t kFormatStackCapacity = 20;
  static constexpr int32_t kTextUnitCapacity = 4096;

  CReadFile();
  // Over a borrowed analyzer and stop-word list (see CParser); both must
  // outlive the object.
  CReadFile(WordAnalyzer& analyzer, const CStopWords& stop_words);
  ~CReadFile() override;

  // File type by the text after the last "." of the path, any letter case:
  // 1 for htm, html, cgi, asp, php, jsp; 2 for txt; 0 otherwise.
  static int FileType(const char* path);

  // Reads the whole file and hands it to ReadHtml or ReadText (by `type`, or by
  // FileType when kByExtension). RETURNS: false when the type is 0 or the file
  // cannot be opened; true otherwise, even when nothing could be read.
  bool ReadFile(const char* path, DocType type = DocType::kByExtension);

  // Reads a whole document held in memory with the reader of `type` (kHtml:
  // ReadHtml; kText: ReadText; kByExtension: nothing). Same rules as below.
  // `release_read`: the caller owns the text and drops it after reading, so
  // the readers give the memory of what they have read long ago back to the
  // system as they go (it reads as zeros afterwards).
  void ReadDocument(char* text, DocType type, bool release_read = false);
  // Readers of a whole document: `text` is writable and NUL-terminated; the
  // readers may write into it. Text stops at the first 0.
  void ReadHtml(char* text);
  void ReadText(char* text);

  // Reads HTML text from p up to the next "<" (p is left on the byte before
  // it), the end of the text (p on the 0) or a null p. `link_state`: 0 outside
  // links, 2 a link just opened, 1 the link has put text into the unit.
  // REQUIRES: p lies inside the document given to the current reader.
  void ScanText(const char*& p, int& link_state);
  // Decodes the character reference at p ("&...") into the unit, or stores
  // the "&" itself; moves p past what it used.
  void ReadEntity(const char*& p);

  // The default mode reads a space that follows a character reference after
  // a space ("Tom &amp; Jerry"); the design's reading drops it ("Tom &Jerry").
  // Off at construction; stays as set until changed.
  void SetSpaceAfterReference(bool keep) { space_after_reference_ = keep; }

  // The per-document reset: title, sentences, word statistics, format stack,
  // text unit and keyword lists back to their state after construction.
  void ClearDocument();

  // The title kept from the HTML title element, as the analysis left it
  // (ASCII letters lowercased); null when none was seen.
  const char* Title() const { return title_.get(); }
  // The same title as the page wrote it (case kept, character references
  // decoded); empty when Title() is null.
  const std::string& DisplayTitle() const { return display_title_; }
  CFormatStack& FormatStack() { return format_stack_; }
  CTextUnit& TextUnit() { return text_unit_; }
  CStrList& ClosingMarks() { return closing_marks_; }
  CStrList& SentenceEnders() { return sentence_enders_; }
  CMutWordList& Keywords1() { return keywords1_; }
  CMutWordList& Keywords2() { return keywords2_; }

 private:
  void SetUp();  // the construction shared by both constructors
  bool space_after_reference_ = false;
  // Sentence-end rules shared by both readers.
  bool PointEndsSentence(const char* p) const;
  // Stores the mark at p and, unless a quote is open, the unit holds a
  // two-byte character or a comma follows, the marks after it, then flushes.
  void EndAsciiSentence(const char*& p, bool quoted);
  // Stores the full-width sentence-ending marks at p; flushes unless a
  // closing mark follows them. REQUIRES: p begins with a member of the set.
  void EndFullWidthSentence(const char*& p);
  // Any other character at p: a full-width sentence end (unless a quote is
  // open), else stored, tracking the full-width quotes “ and ”.
  void TakeCharacter(const char*& p, bool ascii_quote, bool& wide_quote);
  // At a two-byte character whose lead byte is B0 or above: no rule of the
  // readers looks at it (no sentence end, quote or dropped code begins so),
  // so the run of such characters from p is stored at once.
  // RETURNS: false, storing nothing, when p is not at such a character.
  bool TakePlainRun(const char*& p) {
    const auto* c = reinterpret_cast<const unsigned char*>(p);
    if (c[0] < kPlainLead || c[1] == 0) return false;
    int32_t count = 1;
    while (c[2 * count] >= kPlainLead && c[2 * count + 1] != 0) ++count;
    text_unit_.AppendWideRun(p, count);
    return true;
  }
  static constexpr unsigned char kPlainLead = 0xB0;
  // With release_read: reading at p, gives back what lies far enough behind
  // (asked at line breaks and tags, so as not to cost every character).
  void ReleaseBehind(const char* p) {
    if (release_base_ != nullptr && static_cast<size_t>(p - release_base_) >= release_next_) {
      ReleaseRead(static_cast<size_t>(p - release_base_));
    }
  }
  void ReleaseRead(size_t read);  // `read` bytes of the text are read
  void Flush() { text_unit_.Flush(*this, format_stack_); }
  // Reads the title element found in p; p becomes where reading goes on, or
  // null when the title text has no end.
  void ReadTitle(char*& p);
  // The action of an HTML tag code on the format stack, the unit and the link
  // state; `pending_break` when the tag before was a line break still pending.
  void ApplyTag(int code, bool pending_break, int& link_state);
  // Follows the code elements open at the current tag: the text unit counts
  // the bytes read inside them (the abstract's prose rule; the format stack
  // and the words' counts do not see them).
  void NoteCodeElement(CodeElement element);

  CFormatStack format_stack_;
  CStrList closing_marks_;
  CStrList sentence_enders_;
  CTextUnit text_unit_;
  CMutWordList keywords1_;
  CMutWordList keywords2_;
  std::unique_ptr<char[]> title_;
  std::string display_title_;
  const char* text_begin_ = nullptr;  // start of the document being read
  char* release_base_ = nullptr;      // the text whose read part is given back; null: none
  size_t released_ = 0;               // its bytes given back
  size_t release_next_ = 0;           // how much is read when some is given back next
  int32_t code_block_depth_ = 0;      // open PRE elements
  int32_t code_inline_depth_ = 0;     // open CODE, KBD, SAMP elements in the current block
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_READ_FILE_H_
