// Reading the documents named on the command line, and telling their type.
#ifndef QUILLET_TOOLS_QUILLET_DOCUMENT_H_
#define QUILLET_TOOLS_QUILLET_DOCUMENT_H_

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

// Reads a whole regular file, or standard input for "-" (whatever it is).
// Anything else (a folder, FIFO, socket or device) is refused without being
// opened for reading, so a FIFO never blocks. RETURNS: false with a reason,
// the system's message (e.g. "No such file or directory") or our own, when it
// cannot be read or holds more than max_bytes.
bool ReadInput(const std::string& path, std::string* out, std::string* error,
               uint64_t max_bytes = kDefaultMaxInputBytes);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_DOCUMENT_H_
