#include "tools/quillet/serve/engine_threads.h"

#include <exception>
#include <utility>

namespace quillet::serve {

EngineThreads::EngineThreads(std::shared_ptr<const api::Model> model, int engines)
    : engines_(engines < 1 ? 1 : engines) {
  threads_.reserve(static_cast<size_t>(engines_));
  for (int i = 0; i < engines_; ++i) {
    threads_.emplace_back([this, model] {
      Engine engine(model);  // its working state is made by its first job
      Run(engine);
    });
  }
}

EngineThreads::~EngineThreads() { Stop(); }

void EngineThreads::Submit(Job job) {
  {
    std::lock_guard lock(mu_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  work_.notify_one();
}

EngineThreads::Stats EngineThreads::stats() const {
  std::lock_guard lock(mu_);
  return {.engines = engines_, .busy = busy_, .waiting = jobs_.size()};
}

void EngineThreads::Stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  work_.notify_all();
  dropped.clear();  // outside the lock: a job's captures may be large
  for (std::thread& t : threads_) {
    if (t.joinable()) t.join();
  }
}

void EngineThreads::Run(Engine& engine) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mu_);
      work_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++busy_;
    }
    try {
      job(engine);
    } catch (...) {
      // The job answers its own failures; whatever escapes ends it alone.
    }
    job = nullptr;  // its captures (the request's body) go before the next wait
    {
      std::lock_guard lock(mu_);
      --busy_;
    }
  }
}

}  // namespace quillet::serve
