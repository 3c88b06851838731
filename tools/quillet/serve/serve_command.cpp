/*
 * Defines the serve subcommand's options and runs the service from start to shutdown.
 * AddServeCommand ties each flag to a field of ServeOptions, and RunServe turns those fields into
 * server limits, starts the engine threads, and listens. The calling thread then stays in the
 * server's Run until it returns, after which the engines are stopped.
 */
#include "tools/quillet/serve/serve_command.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "tools/quillet/serve/access_policy.h"
#include "tools/quillet/serve/engine_threads.h"
#include "tools/quillet/serve/http_server.h"
#include "tools/quillet/serve/http_service.h"
#include "tools/quillet/terminal.h"

namespace quillet::serve {
namespace {

// Request bodies held at once: at least this much, and room for a few
// bodies of the largest size.
constexpr uint64_t kMinBodyBudget = 256u << 20;
// With the default 20 MiB limit four bodies need 80 MiB, so the 256 MiB minimum holds; above a 64
// MiB limit this factor decides.
constexpr uint64_t kBodiesInBudget = 4;
// Descriptors kept for uses other than connections: the default 1024 connections ask for a limit
// of 1088.
constexpr rlim_t kSpareDescriptors = 64;

// sysconf gives -1 when it cannot tell, which becomes one worker.
int ProcessorCount() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n < 1 ? 1 : static_cast<int>(n);
}

// An IPv6 address needs brackets in a URL, or its colons would run into the port: ::1 becomes
// [::1].
std::string UrlHost(const std::string& bind) {
  return bind.find(':') != std::string::npos ? "[" + bind + "]" : bind;
}

// Fractions of a millisecond are cut off; the smallest accepted timeout, 0.1 s, becomes 100 ms.
std::chrono::milliseconds Millis(double seconds) {
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// Every connection takes a file descriptor: raises the soft limit towards
// the hard one when the connection cap needs it.
void RaiseDescriptorLimit(size_t connections) {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
  const rlim_t want = static_cast<rlim_t>(connections) + kSpareDescriptors;
  if (lim.rlim_cur >= want) return;
  // Only the soft limit changes, and it is capped at the hard one. A failure here is not reported,
  // so the server may start with fewer descriptors than its connection cap needs.
  lim.rlim_cur = lim.rlim_max == RLIM_INFINITY ? want : std::min(want, lim.rlim_max);
  setrlimit(RLIMIT_NOFILE, &lim);
}

}  // namespace

// CLI11 keeps references to the fields, so options must stay alive until parsing is done. The
// ranges are checked on values the user gives, not on defaults: workers stays 0 when the flag is
// absent, though --workers 0 is rejected.
CLI::App* AddServeCommand(CLI::App& app, ServeOptions& options) {
  CLI::App* serve = app.add_subcommand("serve", "Serve the summary page and API on this machine (HTTP)");
  serve->add_option("-p,--port", options.port, "Port to listen on (default 8764; 0 picks a free one)")
      ->check(CLI::Range(0, 65535));
  serve->add_option("--bind", options.bind, "Address to listen on (default 127.0.0.1, this machine only)");
  serve->add_option("-w,--workers", options.workers, "Engine threads, the requests worked on at once (default: one per processor)")
      ->check(CLI::Range(1, 256));
  serve->add_option("--max-bytes", options.max_bytes, "Largest request body in bytes; larger gets 413 (default 20 MiB)")
      ->check(CLI::Range(size_t{1}, size_t{1} << 31));
  serve->add_option("--header-timeout", options.header_timeout,
                    "Seconds for a request's whole header to arrive, idle time before it included (default 10)")
      ->check(CLI::Range(0.1, 3600.0));
  serve->add_option("--io-timeout", options.io_timeout,
                    "Seconds for a request's body to arrive, and for its answer to be taken (default 60)")
      ->check(CLI::Range(0.1, 86400.0));
  serve->add_option("--max-header-bytes", options.max_header_bytes,
                    "Largest request header in bytes; larger gets 431 (default 32 KiB)")
      ->check(CLI::Range(size_t{1024}, size_t{1} << 20));
  serve->add_option("--max-client-connections", options.max_client_connections,
                    "Connections one client address may hold (default 256)")
      ->check(CLI::Range(size_t{1}, size_t{100000}));
  serve->add_option("--max-connections", options.max_connections, "Connections in all (default 1024)")
      ->check(CLI::Range(size_t{1}, size_t{100000}));
  serve->add_option("--allow-host", options.allow_hosts,
                    "Also answer requests for this host name (Host header); may be repeated");
  serve->add_option("--allow-origin", options.allow_origins,
                    "Let only pages from this origin (e.g. https://example.org) call the API, besides the "
                    "service's own page; may be repeated (default: any page)");
  return serve;
}

int RunServe(const ServeOptions& options, std::shared_ptr<const api::Model> model) {
  signal(SIGPIPE, SIG_IGN);  // a client that goes away is not a reason to stop
  HttpLimits limits;
  limits.header_timeout = Millis(options.header_timeout);
  limits.io_timeout = Millis(options.io_timeout);
  limits.max_header_bytes = options.max_header_bytes;
  limits.max_body_bytes = options.max_bytes;
  // The product is computed in 64 bits: at the largest --max-bytes, 2^31, it is 8 GiB.
  limits.body_budget_bytes = std::max<uint64_t>(kMinBodyBudget, kBodiesInBudget * options.max_bytes);
  limits.max_client_connections = options.max_client_connections;
  limits.max_connections = options.max_connections;
  RaiseDescriptorLimit(limits.max_connections);

  const int workers = options.workers > 0 ? options.workers : ProcessorCount();
  // The order of these three objects matters: the service borrows the engines and the server uses
  // the service, so they must be destroyed in reverse.
  EngineThreads engines(std::move(model), workers);
  HttpService service(engines, AccessPolicy(options.allow_hosts, options.bind, options.allow_origins));
  HttpServer server(service, limits);
  std::string error;
  if (!server.Listen(options.bind, options.port, &error)) {
    engines.Stop();
    cli::ReportError(error.c_str());
    return 1;
  }
  // Prints the port the server reports, since options.port may be 0.
  std::printf("quillet: serving http://%s:%d/ with %d engine thread%s; Ctrl-C stops\n", UrlHost(options.bind).c_str(),
              server.port(), workers, workers == 1 ? "" : "s");
  // Run blocks, and stdout is fully buffered when it is a pipe or file, so without the flush the
  // address would not show there while serving.
  std::fflush(stdout);
  server.Run();
  engines.Stop();  // before the server goes: answers still being made post to it
  return 0;
}

}  // namespace quillet::serve
