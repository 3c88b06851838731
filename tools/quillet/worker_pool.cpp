/*
 * Runs numbered tasks in forked processes and passes the results to the sink in index order. The
 * parent gives a worker one index through a task pipe, and the worker answers on a result pipe
 * with a Header and two strings. Pool polls the busy workers, stores finished results in ready_
 * and delivers them once all lower indexes are done. Closing a task pipe is the signal to finish,
 * so each process must close the pipe ends it does not use. When no process can be made, the
 * parent does the work itself.
 */
#include "tools/quillet/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace quillet::cli {
namespace {

// Sent as raw memory, which works because both ends are the same program after a fork. The output
// bytes and then the error bytes follow, with no separators; the two sizes tell the reader where
// each ends.
struct Header {
  uint64_t index;
  uint64_t failed;
  uint64_t output_size;
  uint64_t error_size;
};

// write may take only part of the data, so the loop goes on from where it stopped; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// RETURNS: false on end of file or error before size bytes.
bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// task is set only while the worker owes a result. A retired worker keeps its slot with both
// descriptors and pid at -1.
struct Worker {
  pid_t pid = -1;
  int task_fd = -1;    // parent writes task indexes
  int result_fd = -1;  // parent reads results
  std::optional<size_t> task;
};

// Never returns to the caller's frames: whatever happens, the worker ends with
// _exit, so no object of the parent's (an output file) is destroyed here.
[[noreturn]] void WorkerMain(int task_fd, int result_fd, const RunnerFactory& make_runner) {
  // Building the runner is inside the try as well, so an exception from the factory ends this
  // process instead of unwinding into the parent's copied frames.
  try {
    TaskRunner run = make_runner();
    uint64_t index = 0;
    while (ReadAll(task_fd, &index, sizeof index)) {
      TaskResult r = run(static_cast<size_t>(index));
      const Header h{index, r.failed ? 1u : 0u, r.output.size(), r.error.size()};
      if (!WriteAll(result_fd, &h, sizeof h) || !WriteAll(result_fd, r.output.data(), r.output.size()) ||
          !WriteAll(result_fd, r.error.data(), r.error.size())) {
        _exit(1);
      }
    }
  } catch (...) {
    _exit(1);  // the parent reports the task as failed
  }
  _exit(0);
}

class Pool {
 public:
  // The factory and the sink are held by reference and must outlive the pool.
  Pool(size_t count, const RunnerFactory& make_runner, const ResultSink& sink)
      : count_(count), make_runner_(make_runner), sink_(sink) {}

  void Run(int workers) {
    // Spawn also hands out a first task, so 3 tasks with 8 workers allowed start only 3 processes.
    // If a later fork fails, the work goes on with the workers already made.
    for (int i = 0; i < workers && next_task_ < count_; ++i) {
      if (!Spawn()) break;
    }
    if (workers_.empty()) {  // no process could be made: do the work here
      RunInline();
      return;
    }
    while (next_deliver_ < count_) {
      if (!WaitForResults()) break;
      DeliverReady();
    }
    for (Worker& w : workers_) Retire(w);
  }

 private:
  bool Spawn() {
    int task_pipe[2];
    int result_pipe[2];
    if (pipe2(task_pipe, O_CLOEXEC) != 0) return false;
    if (pipe2(result_pipe, O_CLOEXEC) != 0) {
      close(task_pipe[0]);
      close(task_pipe[1]);
      return false;
    }
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
      for (int fd : {task_pipe[0], task_pipe[1], result_pipe[0], result_pipe[1]}) close(fd);
      return false;
    }
    if (pid == 0) {
      // The child inherits the parent's ends of the older workers' pipes. If it kept a task pipe
      // open, that worker would not see end of file, and Retire would wait for it forever.
      for (const Worker& w : workers_) {
        if (w.task_fd >= 0) close(w.task_fd);
        if (w.result_fd >= 0) close(w.result_fd);
      }
      close(task_pipe[1]);
      close(result_pipe[0]);
      WorkerMain(task_pipe[0], result_pipe[1], make_runner_);
    }
    // The parent must drop its copy of the result pipe's write end, or a worker's death would not
    // show as end of file.
    close(task_pipe[0]);
    close(result_pipe[1]);
    Worker w;
    w.pid = pid;
    w.task_fd = task_pipe[1];
    w.result_fd = result_pipe[0];
    workers_.push_back(w);
    Assign(workers_.back());
    return true;
  }

  // Gives the worker the next task, or lets it finish when none is left.
  void Assign(Worker& w) {
    // Cleared before the write, so that if it fails, Died does not mark the task just completed as
    // failed.
    w.task.reset();
    if (next_task_ >= count_) {
      Retire(w);
      return;
    }
    const uint64_t index = next_task_;
    if (!WriteAll(w.task_fd, &index, sizeof index)) {
      Died(w);  // the task stays unassigned: next_task_ is unchanged
      return;
    }
    w.task = next_task_++;
  }

  // Both pipes are closed before the wait, because a worker blocked on one of them could not exit
  // otherwise. A second call does nothing, which lets Run retire every slot at the end.
  void Retire(Worker& w) {
    if (w.task_fd >= 0) close(w.task_fd);
    w.task_fd = -1;
    if (w.result_fd >= 0) close(w.result_fd);
    w.result_fd = -1;
    if (w.pid > 0) {
      int status = 0;
      while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
      }
      last_status_ = status;
    }
    w.pid = -1;
  }

  // A worker stopped early: its task fails and a new worker replaces it.
  void Died(Worker& w) {
    const std::optional<size_t> task = w.task;
    // Comes before the error text, which reads the last_status_ set here.
    Retire(w);
    if (task) {
      TaskResult r;
      r.failed = true;
      r.error = WIFSIGNALED(last_status_)
                    ? "worker process stopped by signal " + std::to_string(WTERMSIG(last_status_))
                    : "worker process stopped";
      ready_[*task] = std::move(r);
    }
    w.task.reset();
    // Spawn appends to workers_ and may move its elements, so w must not be used after this call.
    // A failed spawn is made up for in SpawnIfIdle.
    if (next_task_ < count_) Spawn();
  }

  // Returns whether Run should go on. Only workers with a task are polled, and the wait has no
  // time limit.
  bool WaitForResults() {
    std::vector<pollfd> fds;
    std::vector<size_t> owners;
    for (size_t i = 0; i < workers_.size(); ++i) {
      if (workers_[i].result_fd >= 0 && workers_[i].task) {
        fds.push_back({workers_[i].result_fd, POLLIN, 0});
        owners.push_back(i);
      }
    }
    if (fds.empty()) return !ready_.empty() || next_task_ < count_ ? SpawnIfIdle() : false;
    int n = poll(fds.data(), fds.size(), -1);
    if (n < 0) return errno == EINTR;
    for (size_t k = 0; k < fds.size(); ++k) {
      // Any event counts, including a hangup, which poll reports unasked; the read below then
      // meets end of file and the worker is treated as dead.
      if (fds[k].revents == 0) continue;
      Worker& w = workers_[owners[k]];
      Header h;
      if (!ReadAll(w.result_fd, &h, sizeof h)) {
        Died(w);
        continue;
      }
      TaskResult r;
      r.failed = h.failed != 0;
      r.output.resize(h.output_size);
      r.error.resize(h.error_size);
      // Reads until the result is complete, so output larger than the pipe's buffer gets through.
      // A result cut short is discarded and its task fails.
      if (!ReadAll(w.result_fd, r.output.data(), r.output.size()) ||
          !ReadAll(w.result_fd, r.error.data(), r.error.size())) {
        Died(w);
        continue;
      }
      ready_[static_cast<size_t>(h.index)] = std::move(r);
      Assign(w);
    }
    return true;
  }

  // All workers gone but tasks left (every spawn failed): finish here.
  bool SpawnIfIdle() {
    if (next_task_ < count_ && Spawn()) return true;
    if (next_task_ < count_) {
      TaskRunner run = make_runner_();
      while (next_task_ < count_) {
        const size_t i = next_task_++;
        ready_[i] = run(i);
      }
    }
    return !ready_.empty();
  }

  void DeliverReady() {
    // If results arrive as 2, 0, 1, then 2 waits in the map, 0 is delivered at once, and the
    // arrival of 1 releases both 1 and 2.
    for (auto it = ready_.find(next_deliver_); it != ready_.end(); it = ready_.find(next_deliver_)) {
      sink_(next_deliver_, std::move(it->second));
      ready_.erase(it);
      ++next_deliver_;
    }
  }

  void RunInline() {
    TaskRunner run = make_runner_();
    for (; next_deliver_ < count_; ++next_deliver_) sink_(next_deliver_, run(next_deliver_));
  }

  size_t count_;
  const RunnerFactory& make_runner_;
  const ResultSink& sink_;
  std::vector<Worker> workers_;
  std::map<size_t, TaskResult> ready_;
  size_t next_task_ = 0;
  size_t next_deliver_ = 0;
  int last_status_ = 0;
};

}  // namespace

// Without workers, an exception from a task reaches the caller; in a worker process it ends that
// process and fails only its task.
void RunOrdered(size_t count, int workers, const RunnerFactory& make_runner, const ResultSink& sink) {
  if (count == 0) return;
  if (workers <= 1 || count == 1) {
    TaskRunner run = make_runner();
    for (size_t i = 0; i < count; ++i) sink(i, run(i));
    return;
  }
  Pool pool(count, make_runner, sink);
  pool.Run(workers);
}

}  // namespace quillet::cli
