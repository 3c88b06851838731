// Test helpers: the built quillet program as a service on a free loopback
// port, and as a command whose output the service's answers are compared with.
#ifndef QUILLET_TESTS_TOOLS_SERVE_SERVICE_PROCESS_H_
#define QUILLET_TESTS_TOOLS_SERVE_SERVICE_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace quillet::testing {

// `quillet serve --port 0 ARGS...`, stopped with SIGTERM on destruction. The
// drive root comes from the environment (QUILLET_DRIVE_C).
class ServiceProcess {
 public:
  explicit ServiceProcess(const std::vector<std::string>& args);
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string& host() const { return host_; }  // as printed at start
  pid_t pid() const { return pid_; }
  // The worker processes: children of the service, from /proc.
  std::vector<pid_t> Workers() const;
  // Sends SIGTERM and waits, up to 20 s; then SIGKILL. RETURNS: the exit
  // status (128 + signal if killed).
  int Stop();

 private:
  pid_t pid_ = -1;
  int port_ = -1;
  std::string host_;
};

// Runs the program with args and the given standard input. RETURNS: its
// standard output.
std::string RunProgram(const std::vector<std::string>& args, const std::string& stdin_bytes = "");

// A process's state letter from /proc/PID/stat ('R' running, 'S' sleeping),
// or 0 when it is gone.
char ProcessState(pid_t pid);

}  // namespace quillet::testing

#endif  // QUILLET_TESTS_TOOLS_SERVE_SERVICE_PROCESS_H_
