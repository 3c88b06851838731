/*
 * Collects runs in a vector, moving each format snapshot in so the list owns it.
 */
#include "summarizer/reading/run_list.h"

#include <utility>

namespace quillet {

CRunList::~CRunList() = default;

void CRunList::Append(int32_t start, std::unique_ptr<CFormatStack> formats) {
  runs_.push_back(CFormatRun{start, std::move(formats)});
}

}  // namespace quillet
