/*
 * Gives memory back through madvise for buffers and glibc's malloc controls for the heap.
 */
#include "platform/release_pages.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace quillet {

void ReleasePages(char* begin, char* end) {
  static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (page == 0 || begin == nullptr || end <= begin) return;
  // Rounding inward spares partly covered pages: with 4096-byte pages, 100 to 9000 releases only
  // 4096 to 8192.
  const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page;
  const uintptr_t to = reinterpret_cast<uintptr_t>(end) / page * page;
  if (to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void MapLargeBlocksApart() {
#if defined(__GLIBC__)
  // Setting this stops glibc from adjusting the threshold itself.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void ReleaseFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace quillet
