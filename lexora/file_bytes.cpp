#include "lexora/file_bytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace quillet {

bool FileBytes::Read(const std::string& path) {
  bytes_.clear();
  error_ = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error_ = errno != 0 ? errno : ENOENT;
    return false;
  }
  struct stat st;
  size_t expected = 0;
  if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    expected = static_cast<size_t>(st.st_size);
  }
  bytes_.resize(expected > 0 ? expected : 4096);
  size_t used = 0;
  for (;;) {
    if (used == bytes_.size()) bytes_.resize(bytes_.size() * 2);
    const size_t got = std::fread(bytes_.data() + used, 1, bytes_.size() - used, file);
    used += got;
    if (got == 0) break;
    if (expected > 0 && used == expected) {
      // One more byte tells whether the file grew since fstat.
      const int c = std::fgetc(file);
      if (c == EOF) break;
      bytes_.resize(bytes_.size() * 2);
      bytes_[used++] = static_cast<char>(c);
    }
  }
  if (std::ferror(file)) error_ = errno != 0 ? errno : EIO;
  std::fclose(file);
  bytes_.resize(used);
  return true;
}

}  // namespace quillet
