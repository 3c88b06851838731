// Where a command's output goes: standard output, or a file given with -o that
// is written under a temporary name in the same folder and renamed over the
// real name only when everything was written. A failed or abandoned output
// never leaves a half-written file under the real name.
#ifndef QUILLET_TOOLS_QUILLET_OUTPUT_TARGET_H_
#define QUILLET_TOOLS_QUILLET_OUTPUT_TARGET_H_

#include <string>
#include <string_view>

namespace quillet::cli {

class OutputTarget {
 public:
  // path empty or "-": standard output.
  explicit OutputTarget(std::string path);
  ~OutputTarget();  // removes the temporary file unless Commit succeeded
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  // Creates the temporary file. RETURNS: false with error() set.
  bool Open();
  // RETURNS: false with error() set; later writes are then ignored.
  bool Write(std::string_view bytes);
  // Flushes and, for a file, renames it to the real name.
  bool Commit();

  bool is_stdout() const { return path_.empty(); }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }  // "PATH: reason"

 private:
  bool Fail(const std::string& what);
  std::string path_;
  std::string temp_path_;
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
  std::string error_;
};

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_OUTPUT_TARGET_H_
