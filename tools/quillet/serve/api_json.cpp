/*
 * Builds the service's JSON answers by appending to strings, with the JSON library used for small
 * values such as the encoding name and the error message. For segment answers, words and tags
 * gather in a GBK buffer, are converted together once it is large enough, and become array
 * elements that the caller can take away between additions. Finish comes last and once, because it
 * closes the array and the object.
 */
#include "tools/quillet/serve/api_json.h"

#include <nlohmann/json.hpp>

#include "tools/quillet/encoding.h"

namespace quillet::serve {
namespace {

// Words are converted to UTF-8 in batches of about this many GBK bytes.
constexpr size_t kConvertBytes = 64 * 1024;

std::string Dump(std::string_view text) {
  // The replace handler turns invalid UTF-8 into U+FFFD; the default one would throw.
  return nlohmann::ordered_json(std::string(text)).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

void AppendJsonString(std::string_view utf8, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out->push_back('"');
  size_t run = 0;  // start of the bytes copied as they are
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // Bytes from 0x80 up join the run, so multi-byte characters are copied whole.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out->append(utf8.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out->append("\\\""); break;
      case '\\': out->append("\\\\"); break;
      case '\b': out->append("\\b"); break;
      case '\f': out->append("\\f"); break;
      case '\n': out->append("\\n"); break;
      case '\r': out->append("\\r"); break;
      case '\t': out->append("\\t"); break;
      default:
        out->append("\\u00");
        out->push_back(kHex[c >> 4]);
        out->push_back(kHex[c & 0xF]);
    }
  }
  out->append(utf8.substr(run));
  out->push_back('"');
}

std::string SummaryJson(std::string summary_json, std::string_view encoding, cli::DocKind kind) {
  // The command's object, so that both give the same answer; it ends in '}'.
  std::string out = std::move(summary_json);
  if (!out.empty() && out.back() == '}') out.pop_back();
  // An empty object leaves just "{", size 1, and then a comma would be invalid.
  out += out.size() > 1 ? ",\"encoding\":" : "\"encoding\":";
  out += Dump(encoding);
  out += kind == cli::DocKind::kHtml ? ",\"type\":\"html\"}" : ",\"type\":\"text\"}";
  return out;
}

SegmentJsonWriter::SegmentJsonWriter() : json_("{\"words\":[") {}

void SegmentJsonWriter::Add(std::string_view gbk_word, std::string_view tag) {
  pending_.append(gbk_word);
  pending_.push_back('\0');
  pending_.append(tag);
  pending_.push_back('\0');
  // Tested only after a whole word and tag pair, so no batch splits one.
  if (pending_.size() >= kConvertBytes) Convert();
}

void SegmentJsonWriter::Convert() {
  if (pending_.empty()) return;
  // One conversion for the batch: the 0 separators pass through unchanged.
  const std::string utf8 = cli::GbkToUtf8(pending_);
  pending_.clear();
  const std::string_view all = utf8;
  size_t i = 0;
  for (;;) {
    // For "ab\0n\0" with i at 0, a is 2 and b is 4: the word is "ab", the tag "n", and the next
    // pair starts at 5.
    const size_t a = all.find('\0', i);
    if (a == std::string_view::npos) break;
    const size_t b = all.find('\0', a + 1);
    if (b == std::string_view::npos) break;
    json_ += first_ ? "{\"word\":" : ",{\"word\":";
    first_ = false;
    AppendJsonString(all.substr(i, a - i), &json_);
    json_ += ",\"tag\":";
    AppendJsonString(all.substr(a + 1, b - a - 1), &json_);
    json_ += '}';
    i = b + 1;
  }
}

std::string SegmentJsonWriter::Take() {
  Convert();
  std::string out;
  // Leaves json_ empty but first_ unchanged, so the next part still begins with its comma.
  out.swap(json_);
  return out;
}

std::string SegmentJsonWriter::Finish(std::string_view encoding) {
  // The last words must enter the array before it is closed.
  Convert();
  json_ += "],\"encoding\":";
  json_ += Dump(encoding);
  json_ += '}';
  return Take();
}

std::string ErrorJson(std::string_view message) {
  nlohmann::ordered_json j;
  j["error"] = std::string(message);
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace quillet::serve
