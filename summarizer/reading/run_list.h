// CRunList: the closed format runs of a text unit, in text order. A run starts
// at an offset in the unit's buffer and ends where the next run starts (the
// last at the unit's length); it carries an owned snapshot of the format stack
// as it stood when the run was closed. Single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_READING_RUN_LIST_H_
#define QUILLET_SUMMARIZER_READING_RUN_LIST_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "summarizer/reading/format_stack.h"

namespace quillet {

struct CFormatRun {
  int32_t start = 0;
  std::unique_ptr<CFormatStack> formats;
};

class CRunList {
 public:
  CRunList() = default;
  virtual ~CRunList();
  CRunList(const CRunList&) = delete;
  CRunList& operator=(const CRunList&) = delete;

  // Appends a run at the tail; takes the snapshot over.
  void Append(int32_t start, std::unique_ptr<CFormatStack> formats);
  // Destroys every run (the storage is kept for the next unit).
  void Clear() { runs_.clear(); }

  int32_t Size() const { return static_cast<int32_t>(runs_.size()); }
  const CFormatRun& operator[](int32_t i) const { return runs_[i]; }

 private:
  std::vector<CFormatRun> runs_;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_RUN_LIST_H_
