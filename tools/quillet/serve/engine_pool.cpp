/*
 * Runs each request through one of a fixed set of child processes, each reached over its own
 * socket pair. A call goes through Acquire, which marks a slot busy under mu_, then a liveness
 * check, an exchange of one frame each way, and Release. While a slot is busy its fields belong to
 * the thread holding it, so slow work such as spawning or waiting for a reply happens outside the
 * lock. A slot with fd -1 has no process and is filled by Spawn the next time it is picked.
 */
#include "tools/quillet/serve/engine_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace quillet::serve {
namespace {

constexpr int kWorkerFd = 3;                 // the channel's number inside a worker
constexpr size_t kReplySlackBytes = 1 << 20;
constexpr auto kExitGrace = std::chrono::seconds(2);

// Waits for pid to end, up to `grace`, then kills it. Reaps it either way.
void Reap(pid_t pid, std::chrono::milliseconds grace) {
  const auto until = std::chrono::steady_clock::now() + grace;
  for (;;) {
    const pid_t r = waitpid(pid, nullptr, WNOHANG);
    // An error other than EINTR, such as ECHILD, means there is no such child left to wait for.
    // With a grace of 0 this check runs once before the kill.
    if (r == pid || (r < 0 && errno != EINTR)) return;
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// A worker count below 1 still gives one slot. The vector is not resized afterwards, so references
// to slots and indexes into it stay valid for the pool's life.
EnginePool::EnginePool(const PoolOptions& options) : options_(options), slots_(options.workers < 1 ? 1 : options.workers) {}

std::unique_ptr<EnginePool> EnginePool::Start(const PoolOptions& options, std::string* error) {
  std::unique_ptr<EnginePool> pool(new EnginePool(options));
  for (Slot& slot : pool->slots_) {
    // On failure the returning unique_ptr destroys the pool, which stops the workers already
    // started.
    if (!pool->Spawn(slot, error)) return nullptr;
  }
  return pool;
}

EnginePool::~EnginePool() {
  // All channels are closed before any process is waited for, so the workers wind down side by
  // side instead of one after another.
  for (Slot& slot : slots_) {
    if (slot.fd >= 0) close(slot.fd);  // the worker sees the end of its channel and exits
    slot.fd = -1;
  }
  for (Slot& slot : slots_) {
    if (slot.pid > 0) Reap(slot.pid, kExitGrace);
    slot.pid = -1;
  }
}

bool EnginePool::Spawn(Slot& slot, std::string* error) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    *error = std::string("cannot make a worker channel: ") + std::strerror(errno);
    return false;
  }
  // Keep the child's end clear of kWorkerFd so that dup2 really copies it.
  const int child_end = fcntl(sv[1], F_DUPFD_CLOEXEC, 10);
  close(sv[1]);
  if (child_end < 0) {
    close(sv[0]);
    *error = std::string("cannot make a worker channel: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 leaves the copy without the close-on-exec flag, so descriptor 3 survives into the new
  // program. The next action closes everything from 4 up, leaving the standard streams and the
  // channel.
  posix_spawn_file_actions_adddup2(&actions, child_end, kWorkerFd);
  posix_spawn_file_actions_addclosefrom_np(&actions, kWorkerFd + 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);  // the service blocks its stop signals; workers must not
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // The mask and the default dispositions set above take effect only with these two flags.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  const std::string fd_text = std::to_string(kWorkerFd);
  const std::string max_text = std::to_string(options_.max_request_bytes);
  std::vector<std::string> args = {"quillet", "serve", "--worker-fd", fd_text, "--max-bytes", max_text};
  std::vector<char*> argv;
  // The pointers refer into args, which must be complete before this loop and outlive the
  // posix_spawn call.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, options_.program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // If this process kept a copy of the child's end, the channel would stay open after the worker
  // died and a read would not see its end.
  close(child_end);
  if (rc != 0) {
    close(sv[0]);
    *error = "cannot start a worker (" + options_.program + "): " + std::strerror(rc);
    return false;
  }
  // Reads and writes on this end must not block in the kernel, because the deadline is checked
  // only when a call would block. The worker's end stays blocking.
  fcntl(sv[0], F_SETFL, fcntl(sv[0], F_GETFL) | O_NONBLOCK);
  // A ready frame has no payload, so the limit is 0 bytes.
  const std::optional<Frame> ready =
      ReadFrame(sv[0], 0, std::chrono::steady_clock::now() + options_.start_timeout);
  if (!ready || ready->kind != FrameKind::kReady) {
    close(sv[0]);
    Reap(pid, std::chrono::milliseconds(0));
    *error = "a worker stopped before loading its dictionary";
    return false;
  }
  // The slow part is over; the lock covers only the fields that live_workers and worker_pids may
  // be reading from other threads.
  std::lock_guard<std::mutex> lock(mu_);
  slot.pid = pid;
  slot.fd = sv[0];
  slot.engine = Engine::kSummarizer;
  return true;
}

void EnginePool::Discard(Slot& slot) {
  if (slot.fd >= 0) close(slot.fd);
  if (slot.pid > 0) {
    kill(slot.pid, SIGKILL);
    Reap(slot.pid, std::chrono::milliseconds(0));
  }
  std::lock_guard<std::mutex> lock(mu_);
  slot.fd = -1;
  slot.pid = -1;
}

bool EnginePool::LooksDead(const Slot& slot) {
  // An idle worker never writes, so anything readable is its end (or junk).
  pollfd p{slot.fd, POLLIN | POLLRDHUP, 0};
  // The zero timeout makes this a glance, not a wait. A quiet, open channel gives 0; an event or a
  // poll error counts as dead.
  return poll(&p, 1, 0) != 0;
}

size_t EnginePool::Acquire(Engine wanted) {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    size_t pick = slots_.size();
    int pick_rank = 3;
    for (size_t i = 0; i < slots_.size(); ++i) {
      const Slot& s = slots_[i];
      // Tested before the other fields, since the holder of a busy slot changes its engine without
      // the lock.
      if (s.busy) continue;
      // The lowest rank wins and ties go to the lower index. With idle slots holding a summarizer,
      // no process and a segmenter, a segment call sees ranks 1, 2 and 0 and takes the third.
      const int rank = s.fd < 0 ? 2 : s.engine == wanted ? 0 : 1;
      if (rank < pick_rank) {
        pick = i;
        pick_rank = rank;
      }
    }
    if (pick < slots_.size()) {
      slots_[pick].busy = true;
      return pick;
    }
    idle_.wait(lock);
  }
}

void EnginePool::Release(size_t index) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    slots_[index].busy = false;
  }
  // One freed slot can serve one waiter, and a waiter can use whichever slot is free, so waking
  // one thread is enough.
  idle_.notify_one();
}

CallResult EnginePool::Call(FrameKind kind, std::string_view payload) {
  const Engine wanted = kind == FrameKind::kSegment ? Engine::kSegmenter : Engine::kSummarizer;
  const size_t index = Acquire(wanted);
  Slot& slot = slots_[index];  // this thread's alone until Release
  CallResult result;
  if (slot.fd >= 0 && LooksDead(slot)) Discard(slot);
  // The reason for a failed start becomes the payload of the kUnavailable result.
  if (slot.fd < 0 && !Spawn(slot, &result.payload)) {
    Release(index);
    result.status = CallStatus::kUnavailable;
    return result;
  }
  // Taken after a possible restart, so loading a new worker does not use up the call's time.
  const auto deadline = std::chrono::steady_clock::now() + options_.call_timeout;
  std::optional<Frame> reply;
  if (WriteFrame(slot.fd, kind, payload, deadline)) {
    // The reply may be larger than the request: a limit of 1,000,000 bytes allows 5,048,576 here.
    // A longer reply is treated like a dead worker.
    reply = ReadFrame(slot.fd, options_.max_request_bytes * 4 + kReplySlackBytes, deadline);
  }
  // The channel may hold part of a frame, with no way to find the next boundary, so the whole
  // process is given up.
  if (!reply) {
    Discard(slot);
    std::string ignored;
    Spawn(slot, &ignored);  // on failure the slot is retried on its next use
    Release(index);
    result.status = CallStatus::kWorkerDied;
    return result;
  }
  // Written while the slot is still busy; the lock taken in Release makes it visible to the next
  // Acquire.
  slot.engine = wanted;
  Release(index);
  result.status = reply->kind == FrameKind::kResult ? CallStatus::kOk : CallStatus::kFailed;
  result.payload = std::move(reply->payload);
  return result;
}

int EnginePool::live_workers() const {
  std::lock_guard<std::mutex> lock(mu_);
  int n = 0;
  for (const Slot& s : slots_) n += s.fd >= 0 ? 1 : 0;
  return n;
}

std::vector<pid_t> EnginePool::worker_pids() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<pid_t> pids;
  for (const Slot& s : slots_) {
    if (s.pid > 0) pids.push_back(s.pid);
  }
  return pids;
}

}  // namespace quillet::serve
