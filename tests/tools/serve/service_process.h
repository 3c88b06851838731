// Test helpers: the built quillet program as a service on a free loopback
// port, and as a command whose output the service's answers are compared with.
#ifndef QUILLET_TESTS_TOOLS_SERVE_SERVICE_PROCESS_H_
#define QUILLET_TESTS_TOOLS_SERVE_SERVICE_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace quillet::testing {

class TempDrive;

// `quillet serve --port 0 ARGS...`, stopped with SIGTERM on destruction. The
// drive root comes from the environment (QUILLET_DRIVE_C).
class ServiceProcess {
 public:
  // memory_limit: the address space the service may use (RLIMIT_AS), bytes;
  // -1 for no limit.
  explicit ServiceProcess(const std::vector<std::string>& args, long memory_limit = -1);
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string& host() const { return host_; }  // as printed at start
  pid_t pid() const { return pid_; }
  // The service's child processes, from /proc (it starts none).
  std::vector<pid_t> Children() const;
  // Sends SIGTERM and waits, up to 20 s; then SIGKILL. RETURNS: the exit
  // status (128 + signal if killed).
  int Stop();

 private:
  pid_t pid_ = -1;
  int port_ = -1;
  std::string host_;
};

// Copies the golden data files (tests/golden/data) into the drive's data
// folder, for a service that loads quickly.
void CopyGoldenData(const TempDrive& drive);

// Runs the program with args and the given standard input. RETURNS: its
// standard output.
std::string RunProgram(const std::vector<std::string>& args, const std::string& stdin_bytes = "");

struct ProgramResult {
  int status = -1;  // the exit status, or 128 + signal
  std::string err;  // standard error
};
// Runs the program with no input, killing it after timeout_seconds (a
// service that should have refused to start). RETURNS: its status and
// standard error.
ProgramResult RunBriefly(const std::vector<std::string>& args, unsigned timeout_seconds);

// A process's state letter from /proc/PID/stat ('R' running, 'S' sleeping),
// or 0 when it is gone.
char ProcessState(pid_t pid);

}  // namespace quillet::testing

#endif  // QUILLET_TESTS_TOOLS_SERVE_SERVICE_PROCESS_H_
