// The service's routes, on the HTTP server (http_server.h) and the engines
// (engine_threads.h):
//   POST /api/summarize   HTML or text in, JSON summary out; the query may
//                         give type=html|text, design=0|1 (or terms=1|0),
//                         top_k=N, abstract_bytes=N or abstract_ratio=R
//   POST /api/segment     text in, JSON words and tags out (sent while made)
//   OPTIONS /api/...      CORS preflight
//   GET /healthz          the engines' state
//   GET /, /app.js, ...   the embedded page
// Every error is answered with {"error": "..."} and its status (400, 403,
// 404, 405, 408, 413, 415, 417, 421, 431, 500, 501, 503). Requests name no
// files: the page comes from the program itself and the API summarizes only
// the body it is sent. Host and Origin are checked first (access_policy.h).
//
// Called by the server on its network thread; the work runs on the engines.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_HTTP_SERVICE_H_
#define QUILLET_TOOLS_QUILLET_SERVE_HTTP_SERVICE_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tools/quillet/serve/access_policy.h"
#include "tools/quillet/serve/engine_threads.h"
#include "tools/quillet/serve/http_server.h"

namespace quillet::serve {

class HttpService : public RequestHandler {
 public:
  // Borrows the engines, which must outlive the service.
  HttpService(EngineThreads& engines, AccessPolicy policy) : engines_(engines), policy_(std::move(policy)) {}

  std::optional<Answer> OnHeader(const Request& request) override;
  void OnBody(const Request& request, std::string body, std::shared_ptr<Reply> reply) override;
  Answer Refusal(int status, std::string_view message, const Request* request) override;

 private:
  // The CORS headers of an API answer for this request.
  void AddApiHeaders(const Request& request, Answer* answer) const;
  Answer Error(int status, std::string_view message, const Request* request) const;
  Answer Health() const;

  EngineThreads& engines_;
  const AccessPolicy policy_;
};

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_HTTP_SERVICE_H_
