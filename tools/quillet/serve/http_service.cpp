#include "tools/quillet/serve/http_service.h"

#include <malloc.h>

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <charconv>
#include <cstdint>
#include <new>
#include <string>
#include <nlohmann/json.hpp>
#include <utility>
#include <variant>
#include <vector>

#include "tools/quillet/segment_command.h"
#include "tools/quillet/serve/api_json.h"
#include "tools/quillet/serve/request_body.h"
#include "tools/quillet/serve/web_assets.h"
#include "tools/quillet/summary_format.h"

namespace quillet::serve {
namespace {

namespace http = boost::beast::http;

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kPageSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "form-action 'none'; base-uri 'none'; frame-ancestors 'none'";
constexpr const char* kOutOfMemory =
    "the service has not enough memory for this document now (a summary takes several times its size); "
    "try again later or send a smaller one";
// A segment answer goes out in pieces of about this size.
constexpr size_t kSegmentPieceBytes = 256 * 1024;
// After a request this large, freed memory is handed back to the system.
constexpr size_t kTrimAfterBytes = 4u << 20;

bool IsApiPath(std::string_view path) { return path.starts_with("/api/"); }

std::string_view Header(const Request& r, http::field f) {
  const auto it = r.header.find(f);
  return it == r.header.end() ? std::string_view() : std::string_view(it->value().data(), it->value().size());
}

// The value of `name` in a query ("a=1&b=2"), '+' and %XX decoded; nullopt
// when absent.
std::optional<std::string> QueryParam(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const size_t eq = pair.find('=');
    if (pair.substr(0, eq) != name) continue;
    const std::string_view raw = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
      auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      };
      if (raw[i] == '+') {
        value += ' ';
      } else if (raw[i] == '%' && i + 2 < raw.size() && hex(raw[i + 1]) >= 0 && hex(raw[i + 2]) >= 0) {
        value += static_cast<char>(hex(raw[i + 1]) * 16 + hex(raw[i + 2]));
        i += 2;
      } else {
        value += raw[i];
      }
    }
    return value;
  }
  return std::nullopt;
}

// A whole number of the query, or nullopt when the text is anything else.
std::optional<uint64_t> WholeNumber(std::string_view text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The summarizer's options that a summarize request's query asks for:
// design=0|1 (or terms=1|0, its older name), top_k, abstract_bytes,
// abstract_ratio. RETURNS: the reason they are refused, or an empty string.
std::string SummaryOptionsOf(std::string_view query, api::SummarizeOptions* options) {
  const std::optional<std::string> design = QueryParam(query, "design");
  const std::optional<std::string> terms = QueryParam(query, "terms");
  if (design && *design != "0" && *design != "1") return "the design parameter must be 0 or 1";
  if (terms && *terms != "0" && *terms != "1") return "the terms parameter must be 0 or 1";
  if (design && terms && (*design == "1") == (*terms == "1")) return "design=1 is terms=0: give one of them";
  options->design = (design && *design == "1") || (terms && *terms == "0");
  if (const std::optional<std::string> top_k = QueryParam(query, "top_k")) {
    const std::optional<uint64_t> n = WholeNumber(*top_k);
    if (!n || *n > UINT32_MAX) return "top_k must be a whole number from 0 to " + std::to_string(UINT32_MAX);
    options->top_k = static_cast<uint32_t>(*n);
  }
  if (const std::optional<std::string> bytes = QueryParam(query, "abstract_bytes")) {
    const std::optional<uint64_t> n = WholeNumber(*bytes);
    if (!n || *n < 1 || *n > static_cast<uint64_t>(api::kMaxAbstractBytes)) {
      return "abstract_bytes must be a whole number from 1 to " + std::to_string(api::kMaxAbstractBytes);
    }
    options->abstract_bytes = static_cast<int32_t>(*n);
  }
  if (const std::optional<std::string> ratio = QueryParam(query, "abstract_ratio")) {
    double r = 0;
    const auto [end, error] = std::from_chars(ratio->data(), ratio->data() + ratio->size(), r);
    if (ratio->empty() || error != std::errc() || end != ratio->data() + ratio->size()) {
      return "abstract_ratio must be a number above 0 and at most 1";
    }
    options->abstract_ratio = r;
  }
  const api::Status status = api::CheckSummarizeOptions(*options);
  return status.ok() ? std::string() : status.message();
}

Answer Json(int status, std::string body) {
  Answer a;
  a.status = status;
  a.content_type = kJsonType;
  a.body = std::move(body);
  return a;
}

// Hands memory freed by a large request back to the system, so that the
// service's size follows its current work.
void TrimAfter(size_t request_bytes) {
  if (request_bytes >= kTrimAfterBytes) malloc_trim(0);
}

// What an API job needs of its request, copied off the network thread.
struct ApiCall {
  std::string content_type;
  std::string type;  // ?type=, for summarize
  api::SummarizeOptions options;  // checked when the header came
  std::vector<std::pair<std::string, std::string>> headers;  // CORS
};

Answer WithHeaders(Answer a, const ApiCall& call) {
  a.headers.insert(a.headers.end(), call.headers.begin(), call.headers.end());
  return a;
}

void Summarize(Engine& engine, const ApiCall& call, std::string& body, Reply& reply) {
  auto read = ReadDocument(body, call.content_type, call.type, !call.options.design);
  std::string().swap(body);  // frees it (assigning an empty string keeps the buffer)
  if (auto* problem = std::get_if<BodyProblem>(&read)) {
    reply.Send(WithHeaders(Json(problem->status, ErrorJson(problem->message)), call));
    return;
  }
  Document& doc = std::get<Document>(read);
  doc.text.bytes.shrink_to_fit();  // the conversion reserved the body's size; the body is gone now
  api::Summary summary;
  const bool html = doc.kind == cli::DocKind::kHtml;
  // Handed over: the summary frees it once read.
  const api::Status status = engine.summarizer.Summarize(
      std::move(doc.text.bytes), html ? api::DocumentType::kHtml : api::DocumentType::kText, call.options, &summary);
  if (status.code() == api::StatusCode::kOutOfMemory) {
    reply.Send(WithHeaders(Json(503, ErrorJson(kOutOfMemory)), call));
  } else if (!status.ok()) {
    reply.Send(WithHeaders(Json(500, ErrorJson("could not summarize: " + status.message())), call));
  } else {
    reply.Send(WithHeaders(Json(200, SummaryJson(cli::FormatJsonObject(summary), doc.text.charset, doc.kind)), call));
  }
}

// The words of each line as `quillet segment` finds them, the answer sent
// in pieces as they are made once it outgrows one piece.
void Segment(Engine& engine, const ApiCall& call, std::string& body, Reply& reply) {
  auto read = ReadPlainText(body, call.content_type);
  std::string().swap(body);  // frees it (assigning an empty string keeps the buffer)
  if (auto* problem = std::get_if<BodyProblem>(&read)) {
    reply.Send(WithHeaders(Json(problem->status, ErrorJson(problem->message)), call));
    return;
  }
  Document& doc = std::get<Document>(read);
  std::string& text = doc.text.bytes;
  for (char& c : text) {
    if (c == '\0') c = ' ';  // a 0 byte would end the analyzer's text
  }
  SegmentJsonWriter writer;
  std::vector<lexora::Token> words;
  bool started = false;
  const std::string_view all = text;
  // '\n' never occurs as the second byte of a GBK character.
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A long line goes to the analyzer in pieces, cut where it cuts anyway.
    for (size_t from = 0; from < line.size();) {
      const size_t to = cli::NextPieceEnd(line, from, cli::kPieceBytes);
      if (!engine.segmenter.Segment(line.substr(from, to - from), &words)) throw std::bad_alloc();
      for (const lexora::Token& t : words) writer.Add(t.word, t.tag);
      from = to;
      if (writer.held_bytes() >= kSegmentPieceBytes) {
        if (!started) {
          reply.Start(WithHeaders(Json(200, ""), call));
          started = true;
        }
        if (!reply.Write(writer.Take())) return;  // the client has gone
      }
    }
    start = end + 1;
  }
  std::string rest = writer.Finish(doc.text.charset);
  if (!started) {
    reply.Send(WithHeaders(Json(200, std::move(rest)), call));
  } else {
    reply.Write(std::move(rest));
    reply.Finish(true);
  }
}

}  // namespace

void HttpService::AddApiHeaders(const Request& request, Answer* answer) const {
  answer->headers.emplace_back("Cache-Control", "no-store");
  if (policy_.any_origin()) {
    answer->headers.emplace_back("Access-Control-Allow-Origin", "*");
    return;
  }
  answer->headers.emplace_back("Vary", "Origin");
  const std::string_view origin = Header(request, http::field::origin);
  if (!origin.empty() && policy_.OriginAllowed(origin, Header(request, http::field::host))) {
    answer->headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  }
}

Answer HttpService::Error(int status, std::string_view message, const Request* request) const {
  Answer a = Json(status, ErrorJson(message));
  if (request != nullptr && IsApiPath(request->path)) AddApiHeaders(*request, &a);
  return a;
}

Answer HttpService::Refusal(int status, std::string_view message, const Request* request) {
  Answer a = Error(status, message, request);
  a.close = true;
  return a;
}

Answer HttpService::Health() const {
  const EngineThreads::Stats s = engines_.stats();
  nlohmann::ordered_json j;
  j["status"] = "ready";
  j["model"] = "loaded";
  j["workers"] = s.engines;
  j["busy"] = s.busy;
  j["waiting"] = s.waiting;
  Answer a = Json(200, j.dump());
  a.headers.emplace_back("Cache-Control", "no-store");
  return a;
}

std::optional<Answer> HttpService::OnHeader(const Request& request) {
  const http::request_header<>& h = request.header;
  const size_t hosts = h.count(http::field::host);
  if (hosts > 1 || (hosts == 0 && h.version() >= 11)) {
    return Refusal(400, "the request must have one Host header", nullptr);
  }
  const std::string_view host = Header(request, http::field::host);
  if (hosts == 1 && !policy_.HostAllowed(host, request.local_address)) {
    return Refusal(421,
                   "this service answers for localhost, 127.0.0.1, [::1] and the address it listens on, not for '" +
                       std::string(host) + "' (start it with --allow-host NAME to answer for another name)",
                   nullptr);
  }
  // Compressed bodies are refused: their size on the wire says nothing about
  // their size once inflated.
  const std::string_view coding = Header(request, http::field::content_encoding);
  if (!coding.empty() && coding != "identity") {
    return Refusal(415, "compressed bodies are not accepted", &request);
  }
  const http::verb method = h.method();
  const bool get = method == http::verb::get || method == http::verb::head;
  const std::string& path = request.path;

  if (IsApiPath(path)) {
    const std::string_view origin = Header(request, http::field::origin);
    if (!policy_.OriginAllowed(origin, host)) {
      return Refusal(403, "pages from " + std::string(origin) + " may not use this service (see --allow-origin)",
                     &request);
    }
    const bool known = path == "/api/summarize" || path == "/api/segment";
    if (method == http::verb::options) {
      Answer a;
      a.status = 204;
      AddApiHeaders(request, &a);
      a.headers.emplace_back("Access-Control-Allow-Methods", "POST, OPTIONS");
      a.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type");
      a.headers.emplace_back("Access-Control-Max-Age", "600");
      // Lets a page on the web reach this loopback service (the bookmarklet).
      if (h["Access-Control-Request-Private-Network"] == "true") {
        a.headers.emplace_back("Access-Control-Allow-Private-Network", "true");
      }
      return a;
    }
    if (method != http::verb::post) {
      Answer a = Error(405, "use POST", &request);
      a.headers.emplace_back("Allow", "POST, OPTIONS");
      return a;
    }
    if (!known) return Error(404, "not found", &request);
    if (path == "/api/summarize") {
      const std::optional<std::string> type = QueryParam(request.query, "type");
      if (type && !type->empty() && *type != "html" && *type != "text") {
        return Error(400, "type must be html or text", &request);
      }
      api::SummarizeOptions options;
      const std::string refused = SummaryOptionsOf(request.query, &options);
      if (!refused.empty()) return Error(400, refused, &request);
    }
    return std::nullopt;  // read the body
  }
  if (path == "/healthz") {
    if (!get) return Error(405, "method not allowed", &request);
    return Health();
  }
  const WebAsset* asset = FindWebAsset(path == "/" ? "/index.html" : path);
  if (asset == nullptr) return Error(404, "not found", &request);
  if (!get) return Error(405, "method not allowed", &request);
  Answer a;
  a.content_type = std::string(asset->content_type);
  a.body = std::string(asset->body);
  a.headers = {{"Content-Security-Policy", kPageSecurityPolicy},
               {"Cache-Control", "no-cache"},
               {"Referrer-Policy", "no-referrer"}};
  return a;
}

void HttpService::OnBody(const Request& request, std::string body, std::shared_ptr<Reply> reply) {
  ApiCall call;
  call.content_type = std::string(Header(request, http::field::content_type));
  Answer headers;
  AddApiHeaders(request, &headers);
  call.headers = std::move(headers.headers);
  const bool summarize = request.path == "/api/summarize";
  if (summarize) {
    call.type = QueryParam(request.query, "type").value_or("");
    SummaryOptionsOf(request.query, &call.options);  // checked in OnHeader
  }
  engines_.Submit([call = std::move(call), body = std::move(body), reply = std::move(reply),
                   summarize](Engine& engine) mutable {
    if (reply->abandoned()) return;  // the client left while it waited
    const size_t size = body.size();
    // A failure answers with an error, or cuts an answer already begun
    // (Send is then ignored, Finish closes the connection).
    try {
      if (summarize) {
        Summarize(engine, call, body, *reply);
      } else {
        Segment(engine, call, body, *reply);
      }
    } catch (const std::bad_alloc&) {
      std::string().swap(body);  // frees it (assigning an empty string keeps the buffer)
      reply->Send(WithHeaders(Json(503, ErrorJson(kOutOfMemory)), call));
      reply->Finish(false);
    } catch (const std::exception&) {
      reply->Send(WithHeaders(Json(500, ErrorJson("internal error")), call));
      reply->Finish(false);
    }
    TrimAfter(size);
  });
}

}  // namespace quillet::serve
