#include "tools/quillet/serve/api_json.h"

#include <nlohmann/json.hpp>

#include "tools/quillet/encoding.h"
#include "tools/quillet/serve/engine_worker.h"
#include "tools/quillet/summary_format.h"

namespace quillet::serve {
namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string SummaryJson(std::string_view summary_json, std::string_view encoding, cli::DocKind kind) {
  // The command's JSON object, so that both give the same answer.
  Json line = Json::parse(summary_json);
  line["encoding"] = std::string(encoding);
  line["type"] = kind == cli::DocKind::kHtml ? "html" : "text";
  return Dump(line);
}

std::string SegmentJson(std::string_view pairs, std::string_view encoding) {
  Json words = Json::array();
  // One conversion for all words: the 0 separators pass through unchanged.
  for (auto& [word, tag] : SplitPairs(cli::GbkToUtf8(pairs))) {
    words.push_back({{"word", std::move(word)}, {"tag", std::move(tag)}});
  }
  Json j;
  j["words"] = std::move(words);
  j["encoding"] = std::string(encoding);
  return Dump(j);
}

std::string ErrorJson(std::string_view message) {
  Json j;
  j["error"] = std::string(message);
  return Dump(j);
}

}  // namespace quillet::serve
