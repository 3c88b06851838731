// The JSON answers of the service's API (UTF-8), in exactly the bytes that
// nlohmann-json writes for the same values (no spaces, non-ASCII as is).
// Always valid JSON, whatever bytes the document held.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_API_JSON_H_
#define QUILLET_TOOLS_QUILLET_SERVE_API_JSON_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/quillet/document.h"

namespace quillet::serve {

// {"title", "keywords":[{"word","weight","term"}], "abstract", "sentences",
//  "encoding", "type"}: the object of `quillet summarize --format json`
// (cli::FormatJsonObject, given as summary_json) with the encoding the body
// was read in and the document's type.
std::string SummaryJson(std::string summary_json, std::string_view encoding, cli::DocKind kind);

// {"words":[{"word","tag"}, ...], "encoding"}, written while the words come:
// Take gives the JSON made so far, so a long answer is never held whole.
// Words are converted from GBK a batch at a time. Not thread-safe.
class SegmentJsonWriter {
 public:
  SegmentJsonWriter();
  // A GBK word and its tag letters.
  void Add(std::string_view gbk_word, std::string_view tag);
  // Bytes held: JSON not yet taken plus words not yet converted.
  size_t held_bytes() const { return json_.size() + pending_.size(); }
  // RETURNS: the JSON for the words added so far, not given before.
  std::string Take();
  // RETURNS: the rest of the JSON, up to the end of the object.
  std::string Finish(std::string_view encoding);

 private:
  void Convert();

  std::string pending_;  // word \0 tag \0 ... in GBK, not yet converted
  std::string json_;
  bool first_ = true;
};

// The string as a JSON string literal, quotes included. REQUIRES: valid UTF-8.
void AppendJsonString(std::string_view utf8, std::string* out);

// {"error": message}
std::string ErrorJson(std::string_view message);

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_API_JSON_H_
