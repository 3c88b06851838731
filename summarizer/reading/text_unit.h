// CTextUnit: the text of the sentence being collected (GBK bytes), with the
// counters that decide how it ends and its format runs. Readers append to it
// and Flush turns it into words and one sentence. Owns its buffer and runs;
// single-threaded; not copyable.
//
// CAPACITY: a one-byte append needs Length() < capacity; a two-byte append
// tests the same once and stores both bytes, so Length() may reach capacity+1.
// A string append is all or nothing (Length() + n < capacity). What does not
// fit is dropped silently until the next flush. The buffer has capacity + 5
// bytes, zero-filled when built, so its text is always NUL-terminated within.
#ifndef QUILLET_SUMMARIZER_READING_TEXT_UNIT_H_
#define QUILLET_SUMMARIZER_READING_TEXT_UNIT_H_

#include <cstdint>
#include <memory>

#include "summarizer/reading/format_stack.h"
#include "summarizer/reading/run_list.h"

namespace quillet {

class CParser;

class CTextUnit {
 public:
  explicit CTextUnit(int32_t capacity);
  virtual ~CTextUnit();
  CTextUnit(const CTextUnit&) = delete;
  CTextUnit& operator=(const CTextUnit&) = delete;

  // Stores the byte at p (a space is dropped while the unit is empty; a byte
  // of 0x80 or more clears AsciiOnly). Always advances p by one.
  // REQUIRES: *p != 0.
  void AppendByte(const char*& p);
  // Stores the two-byte character at p and advances p by two. While the unit
  // is empty an ideographic space (A1 A1) only raises Indent; in an all-ASCII
  // unit it is stored as two spaces. A lead byte directly before a 0 is stored
  // alone and p advances by one, stopping at that 0. REQUIRES: *p != 0.
  void AppendChar(const char*& p);
  // AppendChar for each of the `count` two-byte characters at p (p advances
  // by 2 * count), whose lead bytes are B0 or above and trail bytes not 0:
  // no ideographic space among them, so each is stored while the unit has room.
  void AppendWideRun(const char*& p, int32_t count);
  // Stores `text` whole or not at all (leading spaces dropped while the unit
  // is empty); AsciiOnly is not changed.
  void AppendString(const char* text);
  // Closes the current run (text stored since the last run) with a snapshot
  // of `stack`; nothing when no text was stored since.
  void MarkRun(const CFormatStack& stack);
  // True when the unit holds link text, or none of its bytes is an ASCII
  // letter or a byte of 0x80 or more.
  bool IsWordless() const;

  // Ends the unit: analyses each run, records the words and stores the text as
  // one sentence in `parser`, unless the unit is dropped (a second wordless
  // unit in a row, or link text without a final sentence mark). Then resets
  // the unit. Defined with the document readers.
  void Flush(CParser& parser, const CFormatStack& stack);

  // Back to the state after construction (buffer zeroed, no previous unit).
  void ResetToNew();

  // While on, every byte stored counts as code text (inside PRE, CODE, KBD or
  // SAMP); stays as set across flushes until ResetToNew. Flush marks the
  // sentence as code markup when at least half of its bytes are code text.
  void SetCodeText(bool on) { code_text_ = on; }

  void AddLink() { ++link_count_; }
  int32_t Length() const { return length_; }
  int32_t Capacity() const { return capacity_; }
  // The buffer (capacity + 5 bytes); the text is not terminated before Flush.
  const char* Data() const { return data_.get(); }
  bool AsciiOnly() const { return ascii_only_; }
  bool PrevWordless() const { return prev_wordless_; }
  int16_t LinkCount() const { return link_count_; }
  int16_t Indent() const { return indent_; }
  const CRunList& Runs() const { return runs_; }

 private:
  // Empties the unit after a flush; `wordless` becomes PrevWordless when the
  // unit held text.
  void Reset(bool wordless);
  void Store(unsigned char byte) {
    data_[length_++] = static_cast<char>(byte);
    code_bytes_ += code_text_ ? 1 : 0;
  }

  bool prev_wordless_ = false;
  bool ascii_only_ = true;
  int16_t link_count_ = 0;
  int32_t length_ = 0;
  std::unique_ptr<char[]> data_;
  int32_t mark_ = 0;
  int32_t capacity_ = 0;
  int16_t indent_ = 0;
  bool code_text_ = false;
  int32_t code_bytes_ = 0;
  CRunList runs_;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_TEXT_UNIT_H_
