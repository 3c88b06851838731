// The JSON answers of the service's API (UTF-8). Always valid JSON, whatever
// bytes the document held.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_API_JSON_H_
#define QUILLET_TOOLS_QUILLET_SERVE_API_JSON_H_

#include <string>
#include <string_view>

#include "tools/quillet/document.h"

namespace quillet::serve {

// {"title", "keywords":[{"word","weight"}] in rank order, "abstract",
//  "sentences", "encoding", "type"}: the same title, keywords and sentences
// as `quillet summarize --format json` gives for the document.
std::string SummaryJson(std::string_view summary_file, std::string_view encoding, cli::DocKind kind);

// {"words":[{"word","tag"}], "encoding"} from the worker's word \0 tag \0 pairs.
std::string SegmentJson(std::string_view pairs, std::string_view encoding);

// {"error": message}
std::string ErrorJson(std::string_view message);

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_API_JSON_H_
