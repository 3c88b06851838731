// The service's engines: a fixed number of threads, each with an
// api::Summarizer and a cli::LineSegmenter of its own on the one shared
// model. Jobs wait in arrival order and run one per engine, so at most
// size() run at once; a job that throws (std::bad_alloc included) ends alone
// and its engine goes on with the next.
//
// Thread-safe: Submit and Stats from any thread. Owns its threads; Stop (or
// the destructor) drops the jobs still waiting and joins the threads once the
// running jobs return.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_ENGINE_THREADS_H_
#define QUILLET_TOOLS_QUILLET_SERVE_ENGINE_THREADS_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "quillet/summarizer.h"
#include "tools/quillet/segment_command.h"

namespace quillet::serve {

// What one job works with; its own thread's alone while the job runs.
struct Engine {
  explicit Engine(std::shared_ptr<const api::Model> model)
      : summarizer(model), segmenter(model->analyzer_model()) {}
  api::Summarizer summarizer;
  cli::LineSegmenter segmenter;
};

class EngineThreads {
 public:
  using Job = std::function<void(Engine&)>;

  struct Stats {
    int engines = 0;
    int busy = 0;        // running a job
    size_t waiting = 0;  // jobs not yet started
  };

  // Starts `engines` threads (at least 1) on the model, which they share.
  EngineThreads(std::shared_ptr<const api::Model> model, int engines);
  ~EngineThreads();
  EngineThreads(const EngineThreads&) = delete;
  EngineThreads& operator=(const EngineThreads&) = delete;

  // Queues the job behind those waiting. After Stop, the job is dropped.
  void Submit(Job job);
  Stats stats() const;
  void Stop();

 private:
  void Run(Engine& engine);

  mutable std::mutex mu_;
  std::condition_variable work_;
  std::deque<Job> jobs_;  // guarded by mu_
  int busy_ = 0;          // guarded by mu_
  bool stopping_ = false; // guarded by mu_
  const int engines_;
  std::vector<std::thread> threads_;
};

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_ENGINE_THREADS_H_
