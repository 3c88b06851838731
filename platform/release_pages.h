// Giving back the memory of a buffer's part that will not be read again.
#ifndef QUILLET_PLATFORM_RELEASE_PAGES_H_
#define QUILLET_PLATFORM_RELEASE_PAGES_H_

#include <cstddef>

namespace quillet {

// Returns to the system the whole memory pages inside [begin, end) of a
// buffer the caller owns: they stay mapped and read as zeros afterwards, and
// cost memory again only once written. Bytes of partly covered pages keep
// their values. Thread-safe; failures are ignored (the memory stays in use).
void ReleasePages(char* begin, char* end);

// Returns to the system the whole free pages the heap keeps between the
// blocks in use, as a large task leaves them after many short-lived
// allocations. Takes time in the size of the heap (it walks the free blocks
// under the allocator's locks), so it suits the end of such a task, not a
// loop. Thread-safe; does nothing where the C library cannot do it.
void ReleaseFreeHeap();

// Makes every block from 128 KB on a mapping of its own, given back when it
// is freed, for the rest of the process. The C library otherwise raises
// that threshold once a large block is freed, and the short-lived lists of a
// large document's later stages then leave their pages inside the heap. For
// a program's start; does nothing where the C library cannot do it.
void MapLargeBlocksApart();

}  // namespace quillet

#endif  // QUILLET_PLATFORM_RELEASE_PAGES_H_
