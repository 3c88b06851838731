/*
 * Tells a document's kind from its name or first bytes, and reads a whole input into memory under
 * a size limit. ReadInput refuses anything but a regular file or "-", then fills either a mapped
 * block or a string inside InputBytes. InputBytes owns that storage, and view() hides which of the
 * two is in use.
 */
#include "tools/quillet/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/huge_block.h"

namespace quillet::cli {
namespace {

// Only a is folded to lower case, so b must be given in lower case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 0x20);
    if (x != b[i]) return false;
  }
  return true;
}

std::string TooLarge(uint64_t max_bytes) {
  return "larger than the input limit of " + SizeText(max_bytes) + " (change it with --max-input-size)";
}

// Reads to the end, or fails once more than max_bytes came.
bool ReadFd(int fd, std::string* out, std::string* error, uint64_t max_bytes) {
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data came; it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    // Compares with the room left, not with a sum. The min keeps the subtraction from wrapping
    // below zero: with a limit of 10 and 8 bytes held, 2 more pass and 3 fail.
    if (static_cast<uint64_t>(n) > max_bytes - std::min<uint64_t>(out->size(), max_bytes)) {
      out->clear();
      *error = TooLarge(max_bytes);
      return false;
    }
    out->append(buf, static_cast<size_t>(n));
  }
}

// Why a file of this type is not read, or "" for a regular file.
std::string Refusal(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "is a folder";
  const char* what = S_ISFIFO(mode)   ? "a FIFO"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                                      : "a special file";
  return std::string("is ") + what + ", not a regular file (give - to read standard input)";
}

}  // namespace

std::optional<DocKind> KindFromName(std::string_view path) {
  // Only the last path component counts, so the dot in "a.txt/readme" gives no extension.
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view ext = name.substr(dot + 1);
  constexpr std::array<std::string_view, 6> kHtml = {"htm", "html", "cgi", "asp", "php", "jsp"};
  for (std::string_view e : kHtml) {
    if (EqualsNoCase(ext, e)) return DocKind::kHtml;
  }
  if (EqualsNoCase(ext, "txt")) return DocKind::kText;
  return std::nullopt;
}

DocKind SniffKind(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return (i < bytes.size() && bytes[i] == '<') ? DocKind::kHtml : DocKind::kText;
}

std::string SizeText(uint64_t bytes) {
  // Largest unit first, and only one that divides exactly: 1572864 bytes give "1536K", while 1500
  // stays "1500 bytes".
  constexpr std::array<std::pair<int, char>, 3> kUnits = {{{30, 'G'}, {20, 'M'}, {10, 'K'}}};
  for (const auto& [shift, unit] : kUnits) {
    if (bytes >= (uint64_t{1} << shift) && bytes % (uint64_t{1} << shift) == 0) {
      return std::to_string(bytes >> shift) + unit;
    }
  }
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// The source is left with a null block, so its destructor does not unmap the memory that now
// belongs here.
InputBytes::InputBytes(InputBytes&& other) noexcept
    : text_(std::move(other.text_)),
      block_(std::exchange(other.block_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

InputBytes& InputBytes::operator=(InputBytes&& other) noexcept {
  if (this != &other) {
    // Releases the block held so far, which would leak once block_ is overwritten. The self-test
    // above keeps this from wiping the source.
    Clear();
    text_ = std::move(other.text_);
    block_ = std::exchange(other.block_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

InputBytes::~InputBytes() { Clear(); }

void InputBytes::Clear() {
  // Swapping with a temporary gives the memory back, where clear() may keep the capacity.
  std::string().swap(text_);
  // Needs capacity_ as it was mapped, so the fields are reset afterwards.
  UnmapHugeBlock(block_, capacity_);
  block_ = nullptr;
  capacity_ = 0;
  size_ = 0;
}

bool ReadInput(const std::string& path, InputBytes* out, std::string* error, uint64_t max_bytes) {
  out->Clear();
  if (path == "-") return ReadFd(STDIN_FILENO, &out->text_, error, max_bytes);
  // The type is known before opening, and the open cannot block (O_NONBLOCK)
  // should the file be swapped for a FIFO in between; fstat then decides.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (std::string why = Refusal(st.st_mode); !why.empty()) {
    *error = std::move(why);
    return false;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  // From here st describes the file actually opened, so type and size are judged on it and not on
  // the path.
  std::string why = fstat(fd, &st) != 0 ? std::strerror(errno) : Refusal(st.st_mode);
  if (why.empty() && static_cast<uint64_t>(st.st_size) > max_bytes) why = TooLarge(max_bytes);
  if (!why.empty()) {
    close(fd);
    *error = std::move(why);
    return false;
  }
  const auto size = static_cast<size_t>(st.st_size);
  // The file's size as it was when opened: a large one is read straight into
  // a block of that size. Should it have grown, the rest follows into a
  // string after a copy of what the block holds.
  if (size >= kBlockInputBytes && (out->block_ = static_cast<char*>(MapHugeBlock(size))) != nullptr) {
    // Set at once, so that Clear() on a later failure unmaps the full size.
    out->capacity_ = size;
    // One read may return less than asked, so size_ advances until the block is full or the file
    // ends.
    while (out->size_ < size) {
      const ssize_t n = read(fd, out->block_ + out->size_, size - out->size_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *error = std::strerror(errno);
        // Closed only after the message is made, as close may change errno.
        close(fd);
        out->Clear();
        return false;
      }
      if (n == 0) break;  // it shrank
      out->size_ += static_cast<size_t>(n);
    }
    // A full block does not prove the end of the file, so one more byte is asked for; getting none
    // means everything is in the block.
    char probe;
    ssize_t more;
    while ((more = read(fd, &probe, 1)) < 0 && errno == EINTR) {
    }
    if (more == 0) {
      close(fd);
      return true;
    }
    // The copy must be made before Clear(), because view() points into the block. The probe byte
    // is already consumed from the file and has to be added by hand.
    std::string text(out->view());
    if (more > 0) text += probe;
    out->Clear();
    out->text_ = std::move(text);
    if (more < 0) {
      *error = std::strerror(errno);
      close(fd);
      out->Clear();
      return false;
    }
  } else if (size > 0) {
    // Also reached when no block could be mapped; the string then takes the whole file.
    out->text_.reserve(size);
  }
  // Appends to what text_ already holds: nothing, or the start of a file that grew.
  const bool ok = ReadFd(fd, &out->text_, error, max_bytes);
  close(fd);
  if (!ok) out->Clear();
  return ok;
}

}  // namespace quillet::cli
