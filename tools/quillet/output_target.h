// Where a command's output goes: standard output, or the file given with -o.
// A regular file (or a new name) is written under a temporary name in its
// folder and renamed over the real name only when everything was written, so
// a failed, abandoned or interrupted (SIGINT, SIGTERM, SIGHUP) output never
// leaves a half-written file or the temporary one; the file it replaces keeps
// its mode, and its owner and group where the process may set them. A
// symbolic link is followed: its target is replaced, the link stays. Anything
// else (a device such as /dev/null, a FIFO, or a path through /proc or
// /dev/fd such as /dev/stdout) is written in place, appending, and never
// replaced. One object per process at a time (the signal cleanup is global).
#ifndef QUILLET_TOOLS_QUILLET_OUTPUT_TARGET_H_
#define QUILLET_TOOLS_QUILLET_OUTPUT_TARGET_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace quillet::cli {

class OutputTarget {
 public:
  // path empty or "-": standard output.
  explicit OutputTarget(std::string path);
  // Removes the temporary file unless Commit succeeded (in the process that
  // made it only: never in a forked worker).
  ~OutputTarget();
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  // Creates the temporary file, or opens the file written in place. Never
  // blocks: a FIFO that no process reads fails. RETURNS: false with error() set.
  bool Open();
  // RETURNS: false with error() set; later writes are then ignored.
  bool Write(std::string_view bytes);
  // Flushes and, for a temporary file, renames it to the real name.
  bool Commit();

  bool is_stdout() const { return path_.empty(); }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }  // "PATH: reason"

 private:
  bool Fail(const std::string& what);
  bool OpenInPlace();
  // target: the real file (links followed); st: its status, null when new.
  bool OpenTemporary(const std::string& target, const struct stat* st);
  void RemoveTemporary();

  std::string path_;
  std::string target_;     // the name the temporary file is renamed to
  std::string temp_path_;  // empty when written in place
  pid_t creator_ = 0;      // the process that made temp_path_
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
  std::string error_;
};

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_OUTPUT_TARGET_H_
