// Large zero-filled scratch blocks for the per-analyzer state. calloc hands
// out fresh pages for large blocks, which the system zero-fills only when
// they are first touched, so an analyzer costs memory for the part of its
// fixed-capacity tables that its texts use, not for the whole capacity.
// REQUIRES: T is an implicit-lifetime type whose all-zero bytes are its
// initial value (arrays of plain records).
#ifndef QUILLET_LEXORA_ZEROED_BLOCK_H_
#define QUILLET_LEXORA_ZEROED_BLOCK_H_

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace quillet {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

template <class T>
using ZeroedBlock = std::unique_ptr<T, FreeDeleter>;

// `count` zero-filled T (T may be an array type U[], then count elements).
// Throws std::bad_alloc when memory runs out.
template <class T>
ZeroedBlock<T> MakeZeroed(size_t count = 1) {
  using Element = std::remove_extent_t<T>;
  static_assert(std::is_trivially_destructible_v<Element> && std::is_trivially_copyable_v<Element>);
  void* p = std::calloc(count, sizeof(Element));
  if (p == nullptr) throw std::bad_alloc();
  return ZeroedBlock<T>(static_cast<Element*>(p));
}

}  // namespace quillet

#endif  // QUILLET_LEXORA_ZEROED_BLOCK_H_
