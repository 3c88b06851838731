#include "tools/quillet/signal_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace quillet::cli {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The handler's state: static storage is the only kind a handler may read.
char g_path[PATH_MAX];
volatile sig_atomic_t g_watching = 0;
pid_t g_owner = 0;
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount] = {};

void OnSignal(int sig) {
  const int saved_errno = errno;
  if (g_watching != 0 && getpid() == g_owner) unlink(g_path);
  // Die by the signal as if we had never caught it, so the parent (a shell)
  // sees how the program ended.
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // delivered when the handler returns
  errno = saved_errno;
}

}  // namespace

void PrepareSignalCleanup() {
  g_watching = 0;
  g_owner = getpid();
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
  for (int i = 0; i < kSignalCount; ++i) {
    if (g_installed[i]) continue;
    if (sigaction(kSignals[i], nullptr, &g_previous[i]) != 0) continue;
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    g_installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

bool WatchForSignals(std::string_view path) {
  g_watching = 0;
  if (path.size() >= sizeof g_path) return false;
  std::memcpy(g_path, path.data(), path.size());
  g_path[path.size()] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);  // the path is whole before the handler may read it
  g_watching = 1;
  return true;
}

void EndSignalCleanup() {
  g_watching = 0;
  for (int i = 0; i < kSignalCount; ++i) {
    if (g_installed[i]) sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}

}  // namespace quillet::cli
