// Large zero-filled scratch blocks for the per-analyzer state. A block gets
// fresh pages, which the system zero-fills only when they are first touched,
// so an analyzer costs memory for the part of its fixed-capacity tables that
// its texts use, not for the whole capacity. A block of kHugePageBytes or
// more is a huge-page block (platform/huge_block.h): a table read at random
// (the memory of dictionary answers) then costs one page fault, not one for
// every 4 KiB it touches, and is held whole once touched at all.
// REQUIRES: T is an implicit-lifetime type whose all-zero bytes are its
// initial value (arrays of plain records).
#ifndef QUILLET_LEXORA_ZEROED_BLOCK_H_
#define QUILLET_LEXORA_ZEROED_BLOCK_H_

#include <cstddef>
#include <memory>
#include <type_traits>

namespace quillet {

// Gives back what AllocateZeroed handed out (bytes: the size it was asked).
struct ZeroedDeleter {
  size_t bytes = 0;
  void operator()(void* p) const;
};

template <class T>
using ZeroedBlock = std::unique_ptr<T, ZeroedDeleter>;

// `bytes` zero-filled bytes. Throws std::bad_alloc when memory runs out.
void* AllocateZeroed(size_t bytes);

// `count` zero-filled T (T may be an array type U[], then count elements).
// Throws std::bad_alloc when memory runs out.
template <class T>
ZeroedBlock<T> MakeZeroed(size_t count = 1) {
  using Element = std::remove_extent_t<T>;
  static_assert(std::is_trivially_destructible_v<Element> && std::is_trivially_copyable_v<Element>);
  const size_t bytes = count * sizeof(Element);
  return ZeroedBlock<T>(static_cast<Element*>(AllocateZeroed(bytes)), ZeroedDeleter{bytes});
}

}  // namespace quillet

#endif  // QUILLET_LEXORA_ZEROED_BLOCK_H_
