// Turns a request's body and Content-Type into a GBK document for the engine.
// The charset comes from the header when it names one, else it is detected
// as `quillet summarize` does (byte-order mark, an HTML page's meta charset,
// valid UTF-8, else GBK). Pure functions; safe from any thread.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_REQUEST_BODY_H_
#define QUILLET_TOOLS_QUILLET_SERVE_REQUEST_BODY_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tools/quillet/document.h"
#include "tools/quillet/encoding.h"

namespace quillet::serve {

struct MediaType {
  std::string type;                    // lowercased, e.g. "text/html"; empty when absent
  std::optional<std::string> charset;  // lowercased, quotes removed
};

// Reads "type/subtype; charset=NAME; ...". Unknown parameters are ignored.
MediaType ParseContentType(std::string_view header);

struct Document {
  cli::DocKind kind = cli::DocKind::kText;
  cli::GbkText text;  // text.charset: the encoding the body was read in
};

// Why a body cannot be read; status is the HTTP status to answer.
struct BodyProblem {
  int status = 400;
  std::string message;
};

// For /api/summarize. The kind: `type_override` ("html" or "text") when not
// empty; else text/html or application/xhtml+xml is HTML, text/plain is text,
// and a missing type or application/octet-stream is told from the bytes.
// decode_references: an HTML page's numeric character references become
// characters as `quillet summarize` makes them when it forms terms
// (cli::ToEngineText), here for a page read in any charset but GBK.
// RETURNS: a problem for an empty body (400), another media type (415), an
// unknown type_override or a charset that cannot be converted (400).
std::variant<Document, BodyProblem> ReadDocument(std::string_view body, std::string_view content_type,
                                                 std::string_view type_override, bool decode_references = false);

// For /api/segment: the body is always read as plain text; any text/* type,
// application/octet-stream or none is accepted.
std::variant<Document, BodyProblem> ReadPlainText(std::string_view body, std::string_view content_type);

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_REQUEST_BODY_H_
