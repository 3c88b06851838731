// The service's routes on an HTTP server:
//   POST /api/summarize   HTML or text in, JSON summary out
//   POST /api/segment     text in, JSON words and tags out
//   OPTIONS /api/...      CORS preflight (any origin, no credentials)
//   GET /healthz          {"status":"ready", ...} while workers are up
//   GET /, /app.js, ...   the embedded page
// Every error is answered with {"error": "..."} and its status (400, 404,
// 405, 413, 415, 500, 503). Requests name no files: the page comes from the
// program itself and the API summarizes only the body it is sent.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_HTTP_SERVICE_H_
#define QUILLET_TOOLS_QUILLET_SERVE_HTTP_SERVICE_H_

#include <cstddef>

namespace httplib {
class Server;
}

namespace quillet::serve {

class EnginePool;

// Borrows the pool, which must outlive the server. Sets the body size limit
// (larger bodies get 413) and the handlers; the caller binds and listens.
void InstallRoutes(httplib::Server& server, EnginePool& pool, size_t max_body_bytes);

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_HTTP_SERVICE_H_
