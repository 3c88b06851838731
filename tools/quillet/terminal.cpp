/*
 * Picks the wrapping width for a descriptor and prints error messages.
 */
#include "tools/quillet/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace quillet::cli {

int TextWidth(int fd) {
  struct winsize ws;
  if (isatty(fd) == 1 && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) {
    return std::clamp(static_cast<int>(ws.ws_col), 40, 160);
  }
  return 80;
}

void ReportError(const char* message) {
  // Earlier output goes out first, so it precedes the message when both streams share a terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "quillet: %s\n", message);
  std::fflush(stderr);
}

}  // namespace quillet::cli
