/*
 * Reads a file into a block sized from fstat, doubling the block when the size is unknown or the
 * file has grown since.
 */
#include "lexora/file_bytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quillet {

void FileBytes::Grow(size_t capacity) {
  ZeroedBlock<char[]> grown = MakeZeroed<char[]>(capacity);
  if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
  bytes_ = std::move(grown);
  capacity_ = capacity;
}

bool FileBytes::Read(const std::string& path) {
  bytes_.reset();
  size_ = 0;
  capacity_ = 0;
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
  Grow(expected > 0 ? expected : 4096);
  for (;;) {
    // A full block must grow first: fread with no room returns 0, which would pass for the end of
    // the file.
    if (size_ == capacity_) Grow(capacity_ * 2);
    const size_t got = std::fread(bytes_.get() + size_, 1, capacity_ - size_, file);
    size_ += got;
    if (got == 0) break;
    if (expected > 0 && size_ == expected) {
      // One more byte tells whether the file grew since fstat.
      const int c = std::fgetc(file);
      if (c == EOF) break;
      Grow(capacity_ * 2);
      bytes_[size_++] = static_cast<char>(c);
    }
  }
  // Both ways out of the loop, a zero fread and EOF, can mean an error as well as the end.
  if (std::ferror(file)) error_ = errno != 0 ? errno : EIO;
  std::fclose(file);
  return true;
}

}  // namespace quillet
