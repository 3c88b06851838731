// Zero-filled memory blocks of 2 MiB and more, offered huge pages. Such a
// block costs one page fault for each 2 MiB it touches, where 4 KiB pages
// cost one for each 4 KiB (and a fault is dear: some 10 microseconds on a
// virtual machine), at the price of holding each 2 MiB whole once touched.
#ifndef QUILLET_PLATFORM_HUGE_BLOCK_H_
#define QUILLET_PLATFORM_HUGE_BLOCK_H_

#include <cstddef>

namespace quillet {

inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// A zero-filled block of `bytes` bytes (any size above 0), aligned to
// kHugePageBytes, its size rounded up to a multiple of it. It is offered
// huge pages where it fills them at least half; a last part of less than
// half a huge page is plain pages, so that it never holds more memory than a
// plain block by more than half a huge page. Huge pages are advice: where
// the system declines them the block is plain pages.
// RETURNS: null when the system has no memory for it. Thread-safe.
void* MapHugeBlock(size_t bytes);

// Gives back a block of MapHugeBlock (bytes: the size asked for). Null is
// ignored. Thread-safe.
void UnmapHugeBlock(void* block, size_t bytes);

// Owns a block of MapHugeBlock: std::unique_ptr<char[], HugeBlockDeleter>.
struct HugeBlockDeleter {
  size_t bytes = 0;  // the size asked for
  void operator()(void* block) const { UnmapHugeBlock(block, bytes); }
};

}  // namespace quillet

#endif  // QUILLET_PLATFORM_HUGE_BLOCK_H_
