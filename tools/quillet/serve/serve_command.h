// `quillet serve`: the local summary service (http_service.h) over a pool of
// worker processes (engine_pool.h). The same subcommand, with the hidden
// option --worker-fd, is how the service starts its workers.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_SERVE_COMMAND_H_
#define QUILLET_TOOLS_QUILLET_SERVE_SERVE_COMMAND_H_

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

namespace quillet::serve {

constexpr int kDefaultPort = 8764;
constexpr size_t kDefaultMaxBytes = 20u * 1024 * 1024;

struct ServeOptions {
  int port = kDefaultPort;          // 0: any free port (printed at start)
  std::string bind = "127.0.0.1";
  int workers = 0;                  // 0: one per processor
  size_t max_bytes = kDefaultMaxBytes;
  int worker_fd = -1;               // >= 0: run as a worker on this socket
};

// Adds the `serve` subcommand, filling `options` when it is parsed.
CLI::App* AddServeCommand(CLI::App& app, ServeOptions& options);

// Runs the service until SIGINT or SIGTERM (or a worker, with worker_fd).
// RETURNS: the exit status: 0, or 1 when it cannot start.
int RunServe(const ServeOptions& options);

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_SERVE_COMMAND_H_
