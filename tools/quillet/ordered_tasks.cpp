#include "tools/quillet/ordered_tasks.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace quillet::cli {
namespace {

TaskResult RunGuarded(const TaskRunner& run, size_t index) {
  try {
    return run(index);
  } catch (const std::bad_alloc&) {
    return {.failed = true, .output = {}, .error = "out of memory"};
  }
}

// The tasks' shared state: which index comes next, and the finished results
// from the first one not yet handed back.
class Board {
 public:
  Board(size_t count, size_t window) : count_(count), window_(window) {}

  // The next task to run, once it is within the window; nullopt when all are taken.
  std::optional<size_t> Take() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return next_ >= count_ || next_ < emitted_ + window_; });
    if (next_ >= count_) return std::nullopt;
    return next_++;
  }

  void Finish(size_t index, TaskResult&& result) {
    {
      std::lock_guard lock(mutex_);
      slots_[index - emitted_] = std::move(result);
    }
    ready_.notify_one();
  }

  // Hands every result to the sink in order, on the calling thread.
  void Drain(const ResultSink& sink) {
    for (size_t i = 0; i < count_; ++i) {
      TaskResult result;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return slots_.front().has_value(); });
        result = std::move(*slots_.front());
        slots_.pop_front();
        slots_.emplace_back();
        ++emitted_;
      }
      room_.notify_all();
      sink(i, std::move(result));
    }
  }

  void Reserve() { slots_.resize(window_); }

 private:
  const size_t count_;
  const size_t window_;
  std::mutex mutex_;
  std::condition_variable room_;   // a task may be taken
  std::condition_variable ready_;  // a result arrived
  size_t next_ = 0;
  size_t emitted_ = 0;
  std::deque<std::optional<TaskResult>> slots_;  // results emitted_ .. emitted_ + window_ - 1
};

}  // namespace

void RunOrdered(size_t count, int threads, const RunnerFactory& make_runner, const ResultSink& sink) {
  if (count == 0) return;
  if (threads <= 1 || count == 1) {
    const TaskRunner run = make_runner();
    for (size_t i = 0; i < count; ++i) sink(i, RunGuarded(run, i));
    return;
  }
  const size_t workers = std::min(count, static_cast<size_t>(threads));
  Board board(count, 4 * workers);
  board.Reserve();
  std::vector<std::jthread> pool;
  pool.reserve(workers);
  for (size_t t = 0; t < workers; ++t) {
    pool.emplace_back([&] {
      std::optional<TaskRunner> run;
      while (std::optional<size_t> index = board.Take()) {
        TaskResult result;
        try {
          if (!run) run = make_runner();
          result = RunGuarded(*run, *index);
        } catch (const std::bad_alloc&) {
          result = {.failed = true, .output = {}, .error = "out of memory"};
        }
        board.Finish(*index, std::move(result));
      }
    });
  }
  board.Drain(sink);
}

}  // namespace quillet::cli
