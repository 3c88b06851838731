// A pool of worker processes (engine_worker.h), each with its dictionary
// loaded, that the service's threads share. A call takes an idle worker
// (preferring one whose engine is already of the kind the call needs), sends
// it the request and waits for the answer. A worker found dead while idle is
// replaced before use; one that dies or overruns the time limit during a call
// is killed and replaced, and only that call fails.
//
// Thread-safe: any number of threads may call Call at once; they wait for a
// free worker. Owns its worker processes; the destructor closes their sockets
// and reaps them.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_ENGINE_POOL_H_
#define QUILLET_TOOLS_QUILLET_SERVE_ENGINE_POOL_H_

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillet/serve/frame_channel.h"

namespace quillet::serve {

struct PoolOptions {
  std::string program = "/proc/self/exe";  // started as: program serve --worker-fd 3 --max-bytes N
  int workers = 1;
  size_t max_request_bytes = 0;             // largest payload a worker accepts
  std::chrono::seconds call_timeout{300};   // one request, from send to answer
  std::chrono::seconds start_timeout{120};  // a new worker's dictionary load
};

enum class CallStatus {
  kOk,            // payload holds the worker's result
  kFailed,        // the worker answered that it could not do it (payload: reason)
  kWorkerDied,    // the worker died or timed out; it has been replaced
  kUnavailable,   // no worker could be started
};

struct CallResult {
  CallStatus status = CallStatus::kUnavailable;
  std::string payload;
};

class EnginePool {
 public:
  // Starts all workers and waits until each has loaded its dictionary.
  // RETURNS: nullptr with a reason when a worker cannot be started.
  static std::unique_ptr<EnginePool> Start(const PoolOptions& options, std::string* error);
  ~EnginePool();
  EnginePool(const EnginePool&) = delete;
  EnginePool& operator=(const EnginePool&) = delete;

  // REQUIRES: kind is a request kind (a kSummarize... kind or kSegment).
  CallResult Call(FrameKind kind, std::string_view payload);

  int size() const { return static_cast<int>(slots_.size()); }
  int live_workers() const;
  std::vector<pid_t> worker_pids() const;

 private:
  enum class Engine { kSummarizer, kSegmenter };
  struct Slot {
    pid_t pid = -1;
    int fd = -1;  // -1: no process; started on next use
    Engine engine = Engine::kSummarizer;
    bool busy = false;
  };

  explicit EnginePool(const PoolOptions& options);
  bool Spawn(Slot& slot, std::string* error);  // REQUIRES: slot is busy or the pool unshared
  void Discard(Slot& slot);                      // kills and reaps the process
  static bool LooksDead(const Slot& slot);
  size_t Acquire(Engine wanted);
  void Release(size_t index);

  PoolOptions options_;
  mutable std::mutex mu_;
  std::condition_variable idle_;
  std::vector<Slot> slots_;  // fixed size; guarded by mu_ except a busy slot's fields
};

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_ENGINE_POOL_H_
