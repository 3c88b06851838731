// `quillet serve`: the local summary service (http_service.h) on an HTTP
// server of its own (http_server.h), answering from a pool of engine threads
// (engine_threads.h) that share the one model loaded at start.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_SERVE_COMMAND_H_
#define QUILLET_TOOLS_QUILLET_SERVE_SERVE_COMMAND_H_

#include <CLI/CLI.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "quillet/summarizer.h"

namespace quillet::serve {

constexpr int kDefaultPort = 8764;
constexpr size_t kDefaultMaxBytes = 20u * 1024 * 1024;

struct ServeOptions {
  int port = kDefaultPort;  // 0: any free port (printed at start)
  std::string bind = "127.0.0.1";
  int workers = 0;  // engine threads; 0: one per processor
  size_t max_bytes = kDefaultMaxBytes;
  double header_timeout = 10;  // seconds for a request's whole header
  double io_timeout = 60;      // seconds for a body to arrive, and for an answer to leave
  size_t max_header_bytes = 32 * 1024;
  size_t max_client_connections = 256;  // per client address
  size_t max_connections = 1024;
  std::vector<std::string> allow_hosts;    // more Host names to answer for
  std::vector<std::string> allow_origins;  // empty: any page may call the API
};

// Adds the `serve` subcommand, filling `options` when it is parsed.
CLI::App* AddServeCommand(CLI::App& app, ServeOptions& options);

// Runs the service on `model` until SIGINT or SIGTERM.
// RETURNS: the exit status: 0, or 1 when it cannot start (such as its port
// being in use).
int RunServe(const ServeOptions& options, std::shared_ptr<const api::Model> model);

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_SERVE_COMMAND_H_
