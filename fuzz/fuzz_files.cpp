/*
 * The first ScratchDir call creates the folder and registers its removal; later calls return the
 * same string, to which callers append file names.
 */
#include "fuzz/fuzz_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace quillet::fuzz {

const std::string& ScratchDir() {
  // Never destroyed, so that the removal at exit can still read it.
  static const std::string* dir = new std::string([] {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string pattern = (base / "quillet-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern then holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDir(), ignored);
    });
    return pattern + "/";
  }());
  return *dir;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  // With size 0 nothing is written, which leaves an empty file and allows null data.
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  // Buffered bytes may reach the disk only here, so a full disk can first show as a failed close.
  if (std::fclose(file) != 0) std::abort();
}

void RemoveFile(const std::string& path) { std::remove(path.c_str()); }

}  // namespace quillet::fuzz
