// Files for the fuzz targets: one scratch folder per process (in memory when
// /dev/shm is there), removed at exit.
#ifndef QUILLET_FUZZ_FUZZ_FILES_H_
#define QUILLET_FUZZ_FUZZ_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillet::fuzz {

// The scratch folder, with a trailing "/". Aborts if it cannot be made.
const std::string& ScratchDir();

// Writes exactly the bytes to path (created or truncated). Aborts on failure.
void WriteFile(const std::string& path, const uint8_t* data, size_t size);

// Removes path if it exists.
void RemoveFile(const std::string& path);

}  // namespace quillet::fuzz

#endif  // QUILLET_FUZZ_FUZZ_FILES_H_
