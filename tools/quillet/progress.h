// A progress bar on standard error, drawn only when standard error is a
// terminal and the work has already taken a while (so short runs and scripts
// never see it). Callers clear it before writing to a shared terminal.
#ifndef QUILLET_TOOLS_QUILLET_PROGRESS_H_
#define QUILLET_TOOLS_QUILLET_PROGRESS_H_

#include <chrono>
#include <cstddef>
#include <string>

namespace quillet::cli {

class Progress {
 public:
  // total: units of work (documents or bytes). label: what they are.
  Progress(size_t total, std::string label);
  ~Progress();  // clears the bar
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Update(size_t done);
  void Clear();  // removes the bar from the screen; the next Update redraws it

 private:
  using Clock = std::chrono::steady_clock;
  size_t total_;
  std::string label_;
  bool enabled_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point last_draw_;
};

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_PROGRESS_H_
