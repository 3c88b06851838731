#include "tools/quillet/serve/serve_command.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "tools/quillet/serve/engine_pool.h"
#include "tools/quillet/serve/engine_worker.h"
#include "tools/quillet/serve/http_service.h"
#include "tools/quillet/terminal.h"

namespace quillet::serve {
namespace {

// Threads that read requests and wait for workers; each holds one connection
// while it is kept alive, so there are more of them than workers.
constexpr size_t kMinHttpThreads = 64;
constexpr int kListenBacklog = 512;
constexpr size_t kKeepAliveRequests = 1000;
constexpr time_t kReadTimeoutSeconds = 30;
constexpr size_t kWorkerSlackBytes = 1 << 20;

// The server with the one change its library does not offer: a longer
// queue of connections waiting to be accepted.
class Server : public httplib::Server {
 public:
  void DeepenBacklog() { ::listen(svr_sock_, kListenBacklog); }
};

// The file this program was started from, for starting workers: the link
// /proc/self/exe read once, so that a tool that runs the program under its
// own loader (a memory checker) starts the workers the same way. The link
// itself when it cannot be read or its file has gone.
std::string RunningProgram() {
  constexpr const char* kSelf = "/proc/self/exe";
  char path[4096];
  const ssize_t n = readlink(kSelf, path, sizeof path - 1);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path - 1) return kSelf;
  const std::string resolved(path, static_cast<size_t>(n));
  if (resolved.ends_with(" (deleted)") || access(resolved.c_str(), X_OK) != 0) return kSelf;
  return resolved;
}

int ProcessorCount() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n < 1 ? 1 : static_cast<int>(n);
}

std::string UrlHost(const std::string& bind) {
  return bind.find(':') != std::string::npos ? "[" + bind + "]" : bind;
}

// Waits for SIGINT or SIGTERM (blocked in every thread) and stops the server.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, nullptr);
  }
  void Watch(httplib::Server& server) {
    thread_ = std::thread([this, &server] {
      int sig = 0;
      sigwait(&set_, &sig);
      // stop() does nothing before the server runs: a signal that comes
      // early waits for it (or for the end of the program).
      while (!server.is_running() && !finished_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      server.stop();
    });
  }
  // Ends the watch; REQUIRES: called before the server goes away.
  void Finish() {
    finished_ = true;
    if (thread_.joinable()) {
      pthread_kill(thread_.native_handle(), SIGTERM);  // wakes sigwait if still waiting
      thread_.join();
    }
  }
  ~StopSignals() { Finish(); }

 private:
  sigset_t set_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace

CLI::App* AddServeCommand(CLI::App& app, ServeOptions& options) {
  CLI::App* serve = app.add_subcommand("serve", "Serve the summary page and API on this machine (HTTP)");
  serve->add_option("-p,--port", options.port, "Port to listen on (default 8764; 0 picks a free one)")
      ->check(CLI::Range(0, 65535));
  serve->add_option("--bind", options.bind, "Address to listen on (default 127.0.0.1, this machine only)");
  serve->add_option("-w,--workers", options.workers, "Worker processes (default: one per processor)")
      ->check(CLI::Range(1, 256));
  serve->add_option("--max-bytes", options.max_bytes, "Largest request body in bytes; larger gets 413 (default 20 MiB)")
      ->check(CLI::Range(size_t{1}, size_t{1} << 31));
  serve->add_option("--worker-fd", options.worker_fd)->group("");  // how the service starts its workers
  return serve;
}

int RunServe(const ServeOptions& options) {
  if (options.worker_fd >= 0) {
    return RunEngineWorker(options.worker_fd, options.max_bytes * 2 + kWorkerSlackBytes);
  }
  signal(SIGPIPE, SIG_IGN);  // a client that goes away is not a reason to stop
  StopSignals stop_signals;  // before any thread starts, so all inherit the mask

  PoolOptions pool_options;
  pool_options.program = RunningProgram();
  pool_options.workers = options.workers > 0 ? options.workers : ProcessorCount();
  pool_options.max_request_bytes = options.max_bytes * 2 + kWorkerSlackBytes;  // GBK may be longer than the body
  std::string error;
  std::unique_ptr<EnginePool> pool = EnginePool::Start(pool_options, &error);
  if (!pool) {
    cli::ReportError(error.c_str());
    return 1;
  }

  Server server;
  const size_t threads = std::max<size_t>(kMinHttpThreads, static_cast<size_t>(pool->size()) * 8);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_keep_alive_max_count(kKeepAliveRequests);
  server.set_tcp_nodelay(true);  // headers and body go out in two writes: no waiting for an ACK between
  server.set_read_timeout(kReadTimeoutSeconds);
  server.set_write_timeout(kReadTimeoutSeconds);
  InstallRoutes(server, *pool, options.max_bytes);

  int port = options.port;
  const bool bound = port == 0 ? (port = server.bind_to_any_port(options.bind)) > 0
                               : server.bind_to_port(options.bind, port);
  if (!bound) {
    cli::ReportError(("cannot listen on " + UrlHost(options.bind) + ":" + std::to_string(options.port)).c_str());
    return 1;
  }
  server.DeepenBacklog();
  std::printf("quillet: serving http://%s:%d/ with %d worker processes; Ctrl-C stops\n",
              UrlHost(options.bind).c_str(), port, pool->size());
  std::fflush(stdout);
  stop_signals.Watch(server);
  const bool ok = server.listen_after_bind();
  stop_signals.Finish();
  return ok ? 0 : 1;
}

}  // namespace quillet::serve
