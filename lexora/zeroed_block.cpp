/*
 * Takes blocks from huge-page mappings or calloc by size, and frees them by the same test.
 */
#include "lexora/zeroed_block.h"

#include <cstdlib>
#include <new>

#include "platform/huge_block.h"

namespace quillet {

void* AllocateZeroed(size_t bytes) {
  // A zero size asks for one byte, as calloc(0) may return null.
  void* p = bytes >= kHugePageBytes ? MapHugeBlock(bytes) : std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void ZeroedDeleter::operator()(void* p) const {
  if (bytes >= kHugePageBytes) {
    UnmapHugeBlock(p, bytes);
  } else {
    std::free(p);
  }
}

}  // namespace quillet
