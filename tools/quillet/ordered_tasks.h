// Runs numbered tasks on a few threads and hands their results back in task
// order, as soon as each is next in line. Each thread builds its runner once
// (its own summarizer over the shared model) and runs one task at a time.
// A task's failure, std::bad_alloc included, is its own: the others go on.
#ifndef QUILLET_TOOLS_QUILLET_ORDERED_TASKS_H_
#define QUILLET_TOOLS_QUILLET_ORDERED_TASKS_H_

#include <cstddef>
#include <functional>
#include <string>

namespace quillet::cli {

struct TaskResult {
  bool failed = false;
  std::string output;  // bytes for the command's output
  std::string error;   // why the task failed, in a few words
};

using TaskRunner = std::function<TaskResult(size_t index)>;
// Called once on each thread that runs tasks, on that thread.
using RunnerFactory = std::function<TaskRunner()>;
// Called on the calling thread, in index order 0, 1, ..., count - 1.
using ResultSink = std::function<void(size_t index, TaskResult&& result)>;

// threads <= 1 (or a single task) runs everything on the calling thread. With
// more, at most 4 * threads finished results wait for an earlier one, so the
// memory held stays bounded however many tasks there are.
void RunOrdered(size_t count, int threads, const RunnerFactory& make_runner, const ResultSink& sink);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_ORDERED_TASKS_H_
