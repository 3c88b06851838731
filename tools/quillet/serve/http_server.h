// The service's HTTP/1.1 server (Boost.Beast on one network thread). It
// reads requests under fixed bounds and hands them to a RequestHandler:
//   - a request's header must arrive whole within header_timeout (a total
//     deadline from when the connection starts waiting for it, idle
//     keep-alive time included) and within max_header_bytes and
//     max_header_fields, else 408 or 431 and the connection is closed;
//   - its body must arrive within io_timeout, and its answer be taken by the
//     client within io_timeout; a declared Content-Length over
//     max_body_bytes gets 413 at once, before any of the body is read (and
//     without "100 Continue"); duplicate or malformed Content-Length, or one
//     beside chunked, gets 400, another transfer coding 501;
//   - the bodies held at once (read, waiting for an engine or being worked
//     on) stay within body_budget_bytes, else 503;
//   - connections per client address and in all are capped
//     (connection_table.h); a connection that waits for a request holds no
//     thread.
// The port is never shared: a second server on the same port fails to
// listen ("address in use").
//
// Not thread-safe: construct, Listen and Run on one thread. Run serves until
// SIGINT or SIGTERM; the handler is called on the network thread only.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_HTTP_SERVER_H_
#define QUILLET_TOOLS_QUILLET_SERVE_HTTP_SERVER_H_

#include <boost/beast/http/message.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tools/quillet/serve/reply.h"

namespace quillet::serve {

struct HttpLimits {
  std::chrono::milliseconds header_timeout{10'000};
  std::chrono::milliseconds io_timeout{60'000};
  size_t max_header_bytes = 32 * 1024;
  size_t max_header_fields = 100;
  uint64_t max_body_bytes = 20u << 20;
  uint64_t body_budget_bytes = 256u << 20;
  size_t max_client_connections = 256;  // per client address
  size_t max_connections = 1024;
};

// A request whose header has arrived.
struct Request {
  const boost::beast::http::request_header<>& header;
  std::string path;           // the target's path, percent-decoded
  std::string query;          // after "?", as sent
  std::string local_address;  // the address the connection came in on
};

class RequestHandler {
 public:
  virtual ~RequestHandler() = default;
  // RETURNS: an answer to send at once (a body left unread then closes the
  // connection), or nullopt to read the body and call OnBody.
  virtual std::optional<Answer> OnHeader(const Request& request) = 0;
  // The whole body: answer through reply, at once or later from any thread.
  virtual void OnBody(const Request& request, std::string body, std::shared_ptr<Reply> reply) = 0;
  // The answer to a request the server refuses itself (400, 408, 413, 417,
  // 431, 501, 503); request is null when its header is not known.
  virtual Answer Refusal(int status, std::string_view message, const Request* request) = 0;
};

class HttpServer {
 public:
  // Borrows the handler, which must outlive the server. Catches SIGINT and
  // SIGTERM from here on (they stop Run, even before it starts).
  HttpServer(RequestHandler& handler, const HttpLimits& limits);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // address: an IP address or a name that resolves to one; port 0 picks a
  // free one. RETURNS: false with the reason in *error.
  bool Listen(const std::string& address, int port, std::string* error);
  int port() const;

  // Serves until SIGINT or SIGTERM, then closes every connection (answers
  // still being made are abandoned) and returns.
  void Run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_HTTP_SERVER_H_
