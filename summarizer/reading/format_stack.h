// CFormatStack: the format kinds open at the current point of a document
// (0 title, 1-6 headings, 7 list item, 8-14 inline formats, 15 link text,
// 17 body text as the permanent bottom entry). Fixed capacity; a full stack
// ignores further pushes. Owns its entries; single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_READING_FORMAT_STACK_H_
#define QUILLET_SUMMARIZER_READING_FORMAT_STACK_H_

#include <cstdint>
#include <memory>

namespace quillet {

class CFormatStack {
 public:
  // CAPACITY: `capacity` entries (none when capacity < 1).
  explicit CFormatStack(int32_t capacity);
  virtual ~CFormatStack();
  CFormatStack(const CFormatStack&) = delete;
  CFormatStack& operator=(const CFormatStack&) = delete;

  // Stores `kind` on top; ignored when the stack is full.
  void Push(int32_t kind);
  // Removes the top entry only when it equals `kind`.
  void PopIf(int32_t kind);
  // RETURNS: false (kind untouched) unless 0 <= index < Count().
  bool Get(int32_t index, int32_t* kind) const;
  int32_t TopIndex() const { return count_ - 1; }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  // Sets the number of entries in use, kept within 0..Capacity().
  void SetCount(int32_t n);
  // RETURNS: an owned copy holding the same entries, of capacity Count() + 1.
  std::unique_ptr<CFormatStack> Clone() const;

 private:
  std::unique_ptr<int32_t[]> entries_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_FORMAT_STACK_H_
