// Reading the documents named on the command line, and telling their type.
#ifndef QUILLET_TOOLS_QUILLET_DOCUMENT_H_
#define QUILLET_TOOLS_QUILLET_DOCUMENT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::cli {

enum class DocKind { kHtml, kText };

// The type by the file name's extension, compared without regard to case:
// htm, html, cgi, asp, php, jsp are HTML; txt is plain text. RETURNS: nullopt
// for any other name (including one without an extension).
std::optional<DocKind> KindFromName(std::string_view path);

// For standard input, which has no name: HTML when the text (past blanks and
// a byte-order mark) starts with "<", plain text otherwise.
DocKind SniffKind(std::string_view bytes);

// Largest input read by default: generous for any real document, and a stop
// for endless input (a device, a stream that never ends).
inline constexpr uint64_t kDefaultMaxInputBytes = uint64_t{256} << 20;

// A byte count for people: "256M", "1K", "1000 bytes".
std::string SizeText(uint64_t bytes);

// A whole input in memory. A large regular file is read into a huge-page
// block (platform/huge_block.h), anything else into a string: reading 2 MB
// into fresh 4 KiB pages costs some 500 page faults. Movable, not copyable.
class InputBytes {
 public:
  InputBytes() = default;
  InputBytes(InputBytes&& other) noexcept;
  InputBytes& operator=(InputBytes&& other) noexcept;
  ~InputBytes();

  std::string_view view() const { return block_ != nullptr ? std::string_view(block_, size_) : text_; }
  // Frees the bytes; the input is empty afterwards.
  void Clear();

 private:
  friend bool ReadInput(const std::string&, InputBytes*, std::string*, uint64_t);
  std::string text_;          // when block_ is null
  char* block_ = nullptr;     // a huge-page block of capacity_ bytes, size_ of them read
  size_t capacity_ = 0;
  size_t size_ = 0;
};

// A regular file from this size on is read into a huge-page block.
inline constexpr size_t kBlockInputBytes = size_t{1} << 20;

// Reads a whole regular file, or standard input for "-" (whatever it is).
// Anything else (a folder, FIFO, socket or device) is refused without being
// opened for reading, so a FIFO never blocks. RETURNS: false with a reason,
// the system's message (e.g. "No such file or directory") or our own, when it
// cannot be read or holds more than max_bytes; out is empty then.
bool ReadInput(const std::string& path, InputBytes* out, std::string* error,
               uint64_t max_bytes = kDefaultMaxInputBytes);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_DOCUMENT_H_
