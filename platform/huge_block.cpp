#include "platform/huge_block.h"

#include <sys/mman.h>

#include <cstdint>

namespace quillet {
namespace {

size_t MappedBytes(size_t bytes) { return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes; }

}  // namespace

void* MapHugeBlock(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kHugePageBytes) return nullptr;
  const size_t size = MappedBytes(bytes);
  // Map one huge page more, then give back the parts before and after the
  // aligned span.
  const size_t reach = size + kHugePageBytes;
  void* raw = mmap(nullptr, reach, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = start + reach;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  // Huge pages where the block fills them at least half: a last part of less
  // than half a huge page stays plain pages, which cost memory only where
  // touched, so that no block holds more than a plain one by more than half
  // a huge page.
  size_t huge = bytes / kHugePageBytes * kHugePageBytes;
  if (bytes - huge >= kHugePageBytes / 2) huge += kHugePageBytes;
  if (huge > 0) madvise(block, huge, MADV_HUGEPAGE);
#endif
  return block;
}

void UnmapHugeBlock(void* block, size_t bytes) {
  if (block != nullptr) munmap(block, MappedBytes(bytes));
}

}  // namespace quillet
