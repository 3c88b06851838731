// Reading the documents named on the command line, and telling their type.
#ifndef QUILLET_TOOLS_QUILLET_DOCUMENT_H_
#define QUILLET_TOOLS_QUILLET_DOCUMENT_H_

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

// Reads a whole file, or standard input for "-". RETURNS: false with a reason
// (the system's message, e.g. "No such file or directory").
bool ReadInput(const std::string& path, std::string* out, std::string* error);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_DOCUMENT_H_
