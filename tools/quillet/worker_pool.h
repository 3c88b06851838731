// Runs numbered tasks in worker processes and hands their results back in
// task order. The engine is one per process, so parallel work needs processes:
// each worker builds its own runner (and with it its own engine) once, then
// runs the tasks the parent gives it one at a time. A worker that dies fails
// only its current task; a new worker takes over the rest.
#ifndef QUILLET_TOOLS_QUILLET_WORKER_POOL_H_
#define QUILLET_TOOLS_QUILLET_WORKER_POOL_H_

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
// Called once in each process that runs tasks, after the fork.
using RunnerFactory = std::function<TaskRunner()>;
// Called in the parent, in index order 0, 1, ..., count - 1.
using ResultSink = std::function<void(size_t index, TaskResult&& result)>;

// workers <= 1 (or a single task) runs everything in this process.
void RunOrdered(size_t count, int workers, const RunnerFactory& make_runner, const ResultSink& sink);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_WORKER_POOL_H_
