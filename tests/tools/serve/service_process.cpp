/*
 * Forks and executes the quillet program, either as a service that stays up or as a command run to
 * its end, and talks to it through pipes. The service form learns its port by parsing the URL line
 * the child prints, and later looks at the child through /proc. The command forms read the pipe
 * until it closes and only then reap the child, so a large output cannot block it.
 */
#include "tests/tools/serve/service_process.h"

#include "tests/support/temp_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace quillet::testing {
namespace {

constexpr int kStartTimeoutMs = 60000;
constexpr int kStopTimeoutSeconds = 20;

// fork + exec with standard output on a pipe. RETURNS: the pid; *out_fd is
// the read end.
pid_t Spawn(const std::vector<std::string>& args, int* out_fd, int in_fd, long memory_limit = -1) {
  int out[2];
  // Close-on-exec keeps the pipe's original ends out of the new program. dup2 clears the flag on
  // its copy, so the child's standard output survives exec.
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    if (in_fd >= 0) dup2(in_fd, STDIN_FILENO);
    // Set between fork and exec, so the limit binds the child and not the test. The hard limit is
    // lowered along with the soft one.
    if (memory_limit >= 0) {
      const rlimit lim{static_cast<rlim_t>(memory_limit), static_cast<rlim_t>(memory_limit)};
      setrlimit(RLIMIT_AS, &lim);
    }
    std::vector<char*> argv{const_cast<char*>(QUILLET_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUILLET_PROGRAM, argv.data());
    // Reached only if exec fails. _exit skips the exit handlers and buffered output the child
    // inherited from the test process.
    _exit(127);
  }
  // The parent's copy of the write end must go, or its reads would not see end of file when the
  // child exits.
  close(out[1]);
  *out_fd = out[0];
  return pid;
}

pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The name in parentheses may itself hold spaces or a ")", so the fields are counted from the
  // last one: "42 (a) b) S 7" gives state S and parent 7.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  char state = 0;
  pid_t ppid = -1;
  rest >> state >> ppid;
  return ppid;
}

}  // namespace

ServiceProcess::ServiceProcess(const std::vector<std::string>& args, long memory_limit) {
  std::vector<std::string> all = {"serve"};
  const bool has_port = std::find(args.begin(), args.end(), "--port") != args.end();
  if (!has_port) all.insert(all.end(), {"--port", "0"});
  all.insert(all.end(), args.begin(), args.end());
  int fd = -1;
  pid_ = Spawn(all, &fd, -1, memory_limit);
  if (pid_ < 0) return;
  std::string printed;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  // "http://HOST:PORT/" with a newline after it once the line is complete.
  auto url_line = [&]() -> bool { return printed.find("http://") != std::string::npos && printed.find('\n') != std::string::npos; };
  while (!url_line() && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // Waiting in slices of 200 ms lets the loop look at its deadline even when the child prints
    // nothing.
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[512];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    printed.append(buf, static_cast<size_t>(n));
  }
  close(fd);  // the service prints one line only
  if (!url_line()) return;
  const size_t start = printed.find("http://") + 7;
  const size_t slash = printed.find('/', start);
  const size_t colon = printed.rfind(':', slash);
  if (slash == std::string::npos || colon == std::string::npos || colon < start) return;
  host_ = printed.substr(start, colon - start);
  port_ = std::atoi(printed.substr(colon + 1, slash - colon - 1).c_str());
}

ServiceProcess::~ServiceProcess() { Stop(); }

int ServiceProcess::Stop() {
  // Makes a second call, such as the destructor's after an explicit Stop, harmless. It also keeps
  // -1 away from kill, where it would address every process the test may signal.
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStopTimeoutSeconds);
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {  // it ignored SIGTERM: a fault, not a hang
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<pid_t> ServiceProcess::Children() const {
  std::vector<pid_t> out;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return out;
  while (dirent* e = readdir(proc)) {
    // Names that are not numbers turn into 0 and are skipped.
    const pid_t p = static_cast<pid_t>(std::atoi(e->d_name));
    if (p > 0 && ParentOf(p) == pid_) out.push_back(p);
  }
  closedir(proc);
  return out;
}

char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

std::string RunProgram(const std::vector<std::string>& args, const std::string& stdin_bytes) {
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) return "";
  int out_fd = -1;
  const pid_t pid = Spawn(args, &out_fd, in[0]);
  close(in[0]);
  // Input is fed from a second thread because both pipes have limited room: a child that writes
  // much before it has read everything would otherwise block against a parent still writing.
  std::thread feeder([&] {
    size_t done = 0;
    while (done < stdin_bytes.size()) {
      const ssize_t n = write(in[1], stdin_bytes.data() + done, stdin_bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // Closing the write end is what tells the child its input is over.
    close(in[1]);
  });
  std::string out;
  char buf[65536];
  for (ssize_t n; (n = read(out_fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(out_fd);
  feeder.join();
  waitpid(pid, nullptr, 0);
  return out;
}

void CopyGoldenData(const TempDrive& drive) {
  for (const char* f : {"DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"}) {
    drive.CopyData(GoldenDir() + "/data/" + f, f);
  }
}

ProgramResult RunBriefly(const std::vector<std::string>& args, unsigned timeout_seconds) {
  ProgramResult r;
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return r;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], STDERR_FILENO);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    alarm(timeout_seconds);  // kept across exec: SIGALRM ends it
    std::vector<char*> argv{const_cast<char*>(QUILLET_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUILLET_PROGRAM, argv.data());
    _exit(127);
  }
  close(err[1]);
  char buf[4096];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A run ended by the alarm therefore reports 128 + 14 = 142.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace quillet::testing
