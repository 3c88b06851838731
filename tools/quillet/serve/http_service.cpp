#include "tools/quillet/serve/http_service.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <utility>
#include <variant>

#include "tools/quillet/serve/api_json.h"
#include "tools/quillet/serve/engine_pool.h"
#include "tools/quillet/serve/request_body.h"
#include "tools/quillet/serve/web_assets.h"

namespace quillet::serve {
namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kPageSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "form-action 'none'; base-uri 'none'; frame-ancestors 'none'";

bool IsApiPath(const std::string& path) { return path.rfind("/api/", 0) == 0; }

// Any page may call the API; no cookies or credentials are ever involved.
void AddApiHeaders(httplib::Response& res) {
  if (res.has_header("Access-Control-Allow-Origin")) return;
  res.set_header("Access-Control-Allow-Origin", "*");
  res.set_header("Cache-Control", "no-store");
}

void SendError(httplib::Response& res, int status, std::string_view message) {
  res.status = status;
  res.set_content(ErrorJson(message), kJsonType);
}

const char* DefaultMessage(int status) {
  switch (status) {
    case 400: return "malformed request";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "the body is larger than the service accepts (see --max-bytes)";
    case 414: return "the request line is too long";
    case 415: return "unsupported media type";
    case 500: return "internal error";
    case 503: return "no worker is available";
    default: return "request failed";
  }
}

void SendCallFailure(httplib::Response& res, const CallResult& r, std::string_view what) {
  switch (r.status) {
    case CallStatus::kFailed:
      SendError(res, 500, std::string("could not ") + std::string(what) + ": " + r.payload);
      return;
    case CallStatus::kWorkerDied:
      SendError(res, 500, "the worker stopped during this request and has been replaced; try again");
      return;
    case CallStatus::kUnavailable:
      SendError(res, 503, "no worker could be started: " + r.payload);
      return;
    case CallStatus::kOk:
      return;
  }
}

void ServeAsset(const httplib::Request& req, httplib::Response& res) {
  const WebAsset* asset = FindWebAsset(req.path == "/" ? "/index.html" : req.path);
  if (asset == nullptr) {
    SendError(res, 404, "not found");
    return;
  }
  res.set_content(asset->body.data(), asset->body.size(), std::string(asset->content_type).c_str());
  res.set_header("Content-Security-Policy", kPageSecurityPolicy);
  res.set_header("Cache-Control", "no-cache");
  res.set_header("Referrer-Policy", "no-referrer");
}

// Reads the body through the library's reader so that its size is checked
// as it arrives, whatever the transfer coding (a chunked body has no length
// to check in advance). RETURNS: false when the answer (400, 413) is set.
bool ReadBody(const httplib::ContentReader& reader, size_t limit, std::string* body, httplib::Response& res) {
  bool too_big = false;
  const bool ok = reader([&](const char* data, size_t length) {
    if (length > limit - body->size()) {
      too_big = true;
      return false;
    }
    body->append(data, length);
    return true;
  });
  if (too_big || res.status == 413) {  // 413: the library saw a Content-Length over the limit
    res.set_header("Connection", "close");  // the rest of the body is not read
    SendError(res, 413, DefaultMessage(413));
    return false;
  }
  if (!ok) {
    SendError(res, 400, "the body could not be read");
    return false;
  }
  return true;
}

void Summarize(EnginePool& pool, const httplib::Request& req, const std::string& body, httplib::Response& res) {
  auto read = ReadDocument(body, req.get_header_value("Content-Type"), req.get_param_value("type"));
  if (auto* problem = std::get_if<BodyProblem>(&read)) {
    SendError(res, problem->status, problem->message);
    return;
  }
  // terms=0 asks for single-word keywords only; terms=1 (the default) forms terms.
  const std::string terms = req.get_param_value("terms");
  if (req.has_param("terms") && terms != "0" && terms != "1") {
    SendError(res, 400, "the terms parameter must be 0 or 1");
    return;
  }
  const Document& doc = std::get<Document>(read);
  const bool html = doc.kind == cli::DocKind::kHtml;
  const FrameKind kind = terms == "0" ? (html ? FrameKind::kSummarizeHtmlWords : FrameKind::kSummarizeTextWords)
                                      : (html ? FrameKind::kSummarizeHtml : FrameKind::kSummarizeText);
  const CallResult r = pool.Call(kind, doc.text.bytes);
  if (r.status != CallStatus::kOk) {
    SendCallFailure(res, r, "summarize");
    return;
  }
  res.set_content(SummaryJson(r.payload, doc.text.charset, doc.kind), kJsonType);
}

void Segment(EnginePool& pool, const httplib::Request& req, const std::string& body, httplib::Response& res) {
  auto read = ReadPlainText(body, req.get_header_value("Content-Type"));
  if (auto* problem = std::get_if<BodyProblem>(&read)) {
    SendError(res, problem->status, problem->message);
    return;
  }
  const Document& doc = std::get<Document>(read);
  const CallResult r = pool.Call(FrameKind::kSegment, doc.text.bytes);
  if (r.status != CallStatus::kOk) {
    SendCallFailure(res, r, "segment");
    return;
  }
  res.set_content(SegmentJson(r.payload, doc.text.charset), kJsonType);
}

void Preflight(const httplib::Request& req, httplib::Response& res) {
  AddApiHeaders(res);
  res.status = 204;
  res.set_header("Access-Control-Allow-Methods", "POST, OPTIONS");
  res.set_header("Access-Control-Allow-Headers", "Content-Type");
  res.set_header("Access-Control-Max-Age", "600");
  // Lets a page on the web reach this loopback service (the bookmarklet).
  if (req.get_header_value("Access-Control-Request-Private-Network") == "true") {
    res.set_header("Access-Control-Allow-Private-Network", "true");
  }
}

}  // namespace

void InstallRoutes(httplib::Server& server, EnginePool& pool, size_t max_body_bytes) {
  server.set_payload_max_length(max_body_bytes);
  server.set_default_headers({{"X-Content-Type-Options", "nosniff"}});

  // Compressed bodies are refused: their size on the wire says nothing about
  // their size once inflated.
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    const std::string coding = req.get_header_value("Content-Encoding");
    if (coding.empty() || coding == "identity") return httplib::Server::HandlerResponse::Unhandled;
    if (IsApiPath(req.path)) AddApiHeaders(res);
    res.set_header("Connection", "close");
    SendError(res, 415, "compressed bodies are not accepted");
    return httplib::Server::HandlerResponse::Handled;
  });
  using Api = void (*)(EnginePool&, const httplib::Request&, const std::string&, httplib::Response&);
  for (const auto& [path, api] : {std::pair<const char*, Api>{"/api/summarize", Summarize},
                                  std::pair<const char*, Api>{"/api/segment", Segment}}) {
    server.Post(path, [&pool, api = api, max_body_bytes](const httplib::Request& req, httplib::Response& res,
                                                         const httplib::ContentReader& reader) {
      AddApiHeaders(res);
      std::string body;
      if (ReadBody(reader, max_body_bytes, &body, res)) api(pool, req, body, res);
    });
  }
  server.Options("/api/.*", Preflight);
  server.Get("/api/.*", [](const httplib::Request&, httplib::Response& res) {
    AddApiHeaders(res);
    res.set_header("Allow", "POST, OPTIONS");
    SendError(res, 405, "use POST");
  });
  server.Get("/healthz", [&pool](const httplib::Request&, httplib::Response& res) {
    const int live = pool.live_workers();
    nlohmann::ordered_json j;
    j["status"] = live > 0 ? "ready" : "starting";
    j["workers"] = pool.size();
    j["live_workers"] = live;
    res.status = live > 0 ? 200 : 503;
    res.set_header("Cache-Control", "no-store");
    res.set_content(j.dump(), kJsonType);
  });
  server.Get("/[A-Za-z0-9._-]*", ServeAsset);

  // Errors that no handler answered (unknown path, bad request line, body
  // over the limit): a JSON body, with the CORS headers on the API's paths.
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request& req, httplib::Response& res) {
        if (IsApiPath(req.path)) AddApiHeaders(res);
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        res.set_content(ErrorJson(DefaultMessage(res.status)), kJsonType);
        return httplib::Server::HandlerResponse::Handled;
      }));
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    if (IsApiPath(req.path)) AddApiHeaders(res);
    SendError(res, 500, "internal error");
  });
}

}  // namespace quillet::serve
