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

}  // namespace quillet

#endif  // QUILLET_PLATFORM_RELEASE_PAGES_H_
