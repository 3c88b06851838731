/*
 * Turns a request body into GBK text plus a document kind, or into a problem with its HTTP status.
 * ReadDocument and ReadPlainText refuse an empty body first, then parse the Content-Type, settle
 * the kind and hand over to Convert, which picks the charset. The functions share no state, and
 * problems come back as values, not exceptions.
 */
#include "tools/quillet/serve/request_body.h"

namespace quillet::serve {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Converts with the charset that the header names, or detects it.
std::variant<Document, BodyProblem> Convert(std::string_view body, const MediaType& media, cli::DocKind kind,
                                            bool decode_references) {
  Document doc;
  doc.kind = kind;
  const bool html = kind == cli::DocKind::kHtml;
  if (!media.charset) {
    doc.text = cli::ToEngineText(body, cli::EncodingChoice::kAuto, html, decode_references);
    return doc;
  }
  const std::string& name = *media.charset;
  // A name that parses as kAuto does not start detection here; it goes on to ConvertToGbk like any
  // other name.
  if (const std::optional<cli::EncodingChoice> choice = cli::ParseEncodingChoice(name);
      choice && *choice != cli::EncodingChoice::kAuto) {
    doc.text = cli::ToEngineText(body, *choice, html, decode_references);
    doc.text.charset = *choice == cli::EncodingChoice::kGbk ? "gbk" : "utf-8";
    return doc;
  }
  std::optional<std::string> gbk = cli::ConvertToGbk(body, name);
  if (!gbk) return BodyProblem{400, "unknown charset: " + name};
  // This path goes round ToEngineText, so references must be decoded here for an HTML page.
  doc.text.bytes = html && decode_references ? cli::DecodeCharacterReferences(*gbk) : std::move(*gbk);
  doc.text.charset = name;
  doc.text.from_utf8 = false;
  return doc;
}

}  // namespace

MediaType ParseContentType(std::string_view header) {
  MediaType m;
  size_t semi = header.find(';');
  m.type = Lower(Trim(header.substr(0, semi)));
  while (semi != std::string_view::npos) {
    // Each turn drops what was read up to the semicolon. For text/html; Charset="GBK" the first
    // semicolon is at 9, ten characters go, and the parameter yields gbk. If charset is given
    // twice, the last non-empty value wins.
    header.remove_prefix(semi + 1);
    semi = header.find(';');
    const std::string_view param = Trim(header.substr(0, semi));
    const size_t eq = param.find('=');
    if (eq == std::string_view::npos || Lower(Trim(param.substr(0, eq))) != "charset") continue;
    std::string_view value = Trim(param.substr(eq + 1));
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!value.empty()) m.charset = Lower(value);
  }
  return m;
}

std::variant<Document, BodyProblem> ReadDocument(std::string_view body, std::string_view content_type,
                                                 std::string_view type_override, bool decode_references) {
  if (body.empty()) return BodyProblem{400, "the request has no body; send the page's HTML or a text"};
  const MediaType media = ParseContentType(content_type);
  cli::DocKind kind;
  // An override settles the kind without looking at the media type, so type=text accepts a body
  // sent as application/json. The header's charset still applies.
  if (type_override == "html") {
    kind = cli::DocKind::kHtml;
  } else if (type_override == "text") {
    kind = cli::DocKind::kText;
  } else if (!type_override.empty()) {
    return BodyProblem{400, "type must be html or text"};
  } else if (media.type == "text/html" || media.type == "application/xhtml+xml") {
    kind = cli::DocKind::kHtml;
  } else if (media.type == "text/plain") {
    kind = cli::DocKind::kText;
  } else if (media.type.empty() || media.type == "application/octet-stream") {
    kind = cli::SniffKind(body);
  } else {
    return BodyProblem{415, "send text/html or text/plain, not " + media.type};
  }
  return Convert(body, media, kind, decode_references);
}

std::variant<Document, BodyProblem> ReadPlainText(std::string_view body, std::string_view content_type) {
  if (body.empty()) return BodyProblem{400, "the request has no body; send a text"};
  const MediaType media = ParseContentType(content_type);
  // Here text/html passes but its markup is read as plain text, while application/xhtml+xml gets
  // 415, unlike in ReadDocument.
  const bool accepted =
      media.type.empty() || media.type.rfind("text/", 0) == 0 || media.type == "application/octet-stream";
  if (!accepted) return BodyProblem{415, "send text/plain, not " + media.type};
  return Convert(body, media, cli::DocKind::kText, false);
}

}  // namespace quillet::serve
