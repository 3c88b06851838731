// Whole-file reading and a bounds-checked little-endian reader over the bytes,
// for the analyzer's data files.
#ifndef QUILLET_LEXORA_FILE_BYTES_H_
#define QUILLET_LEXORA_FILE_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "lexora/zeroed_block.h"

namespace quillet {

// The bytes of one file, read whole; a large file into a huge-page block
// (zeroed_block.h), which spares a page fault for every 4 KiB of it.
class FileBytes {
 public:
  // RETURNS: false when the file cannot be opened; a read error ends the data
  // early (the bytes read so far are kept). Either way error() says why.
  bool Read(const std::string& path);
  const char* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  // errno of the failed open or read of the last Read; 0 when all went well.
  int error() const { return error_; }

 private:
  // Room for `capacity` bytes, keeping the first size_.
  void Grow(size_t capacity);

  ZeroedBlock<char[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  int error_ = 0;
};

// What loading one data file found, for callers that report it. The loads
// themselves keep their silent rules whatever they find.
struct DataFileReport {
  bool opened = false;  // false: the file could not be opened (see error)
  int error = 0;        // errno of a failed open or read, else 0
  std::string damage;   // why the content is not sound; empty when it is
  size_t entries = 0;   // entries (dictionary) or records (statistics) kept

  // Fills opened and error from a read of the file.
  void Opened(bool opened_now, const FileBytes& file) {
    opened = opened_now;
    error = file.error();
  }
};

// Reads little-endian values from a byte range. The Read* calls with a bool
// result fail, reading nothing, when too few bytes remain; the others
// REQUIRE Has(n) to have been checked by the caller.
class ByteReader {
 public:
  ByteReader(const char* data, size_t size) : data_(data), size_(size) {}

  bool Has(size_t n) const { return size_ - position_ >= n; }
  size_t position() const { return position_; }
  size_t remaining() const { return size_ - position_; }
  const char* current() const { return data_ + position_; }
  void Seek(size_t position) { position_ = position; }
  void Skip(size_t n) { position_ += n; }

  bool ReadI32(int32_t* out) {
    if (!Has(4)) return false;
    *out = ReadI32Unchecked();
    return true;
  }
  int32_t ReadI32Unchecked() {
    uint32_t v;
    std::memcpy(&v, data_ + position_, 4);
    position_ += 4;
    return static_cast<int32_t>(v);
  }
  uint16_t ReadU16() {
    uint16_t v;
    std::memcpy(&v, data_ + position_, 2);
    position_ += 2;
    return v;
  }
  uint8_t ReadU8() { return static_cast<uint8_t>(data_[position_++]); }

 private:
  const char* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_FILE_BYTES_H_
